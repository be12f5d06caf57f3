/*
 * Scans a grey image with libzbar and returns the payload of each QR symbol in it, in zbar's
 * order. The scanner and the image are held with zbar's own destroy functions, so the early return
 * frees them too.
 */
#include "ZbarDecoder.h"

#include <zbar.h>

#include <memory>

std::vector<std::string> DecodeQRSymbols(const TGreyImage& image) {
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    // Everything is switched off before QR alone is switched on; in the reverse order this line
    // would disable QR again.
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);

    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> zimage(
        zbar::zbar_image_create(), zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(zimage.get(), static_cast<unsigned>(image.Width),
                              static_cast<unsigned>(image.Height));
    zbar::zbar_image_set_data(zimage.get(), image.Pixels.data(), image.Pixels.size(), nullptr);

    std::vector<std::string> found;
    if (zbar::zbar_scan_image(scanner.get(), zimage.get()) <= 0) return found;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(zimage.get()); s;
         s = zbar::zbar_symbol_next(s)) {
        if (zbar::zbar_symbol_get_type(s) != zbar::ZBAR_QRCODE) continue;
        // Built from pointer and length, so a payload with zero bytes inside is not cut short.
        found.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    }
    return found;
}
