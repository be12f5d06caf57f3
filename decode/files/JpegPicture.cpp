// JPEG through libjpeg, grey straight from the decoder; CMYK (and YCCK) pictures as CMYK
// made grey here, their values inverted as Adobe's programs write them when the file says so.
// A file that ends before its last row is refused, as the system's reader refuses it.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "PictureFile.h"

// libjpeg's header needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps back. Only plain
// data lives between setjmp and the jump.
struct TErrors {
    jpeg_error_mgr Public;
    std::jmp_buf Return;
    bool CutShort = false;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrors*>(info->err)->Return, 1); }
// Warnings only: libjpeg goes on after them, filling what is missing with grey.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<TErrors*>(info->err)->CutShort = true;
}

enum class TStep { Read, NotAPicture, TooLarge };

TStep ReadHeader(jpeg_decompress_struct& jpeg, std::string_view bytes) {
    if (setjmp(reinterpret_cast<TErrors*>(jpeg.err)->Return)) return TStep::NotAPicture;
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    if (!WithinDecodeLimit(jpeg.image_width, jpeg.image_height)) return TStep::TooLarge;
    // Beyond the read limit libjpeg decodes it at a half, a quarter or an eighth of its size.
    unsigned denominator = 1;
    auto scaled = [&](JDIMENSION side) { return (int64_t{side} + denominator - 1) / denominator; };
    while (!WithinReadLimit(scaled(jpeg.image_width), scaled(jpeg.image_height)) && denominator < 8)
        denominator *= 2;
    if (!WithinReadLimit(scaled(jpeg.image_width), scaled(jpeg.image_height)))
        return TStep::TooLarge;
    jpeg.scale_num = 1;
    jpeg.scale_denom = denominator;
    const bool cmyk = jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK;
    jpeg.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_start_decompress(&jpeg);
    return jpeg.output_components == (cmyk ? 4 : 1) ? TStep::Read : TStep::NotAPicture;
}

// One row of CMYK as grey: each colour is what its ink and black leave of the light.
void CmykRowToGrey(const uint8_t* cmyk, uint8_t* grey, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, cmyk += 4) {
        auto light = [&](int channel) {
            const unsigned ink = inverted ? 255u - cmyk[channel] : cmyk[channel];
            const unsigned black = inverted ? 255u - cmyk[3] : cmyk[3];
            return static_cast<uint8_t>((255 - ink) * (255 - black) / 255);
        };
        grey[x] = GreyOf(light(0), light(1), light(2));
    }
}

// The row buffer for CMYK lives outside, so that nothing with a destructor sits between
// setjmp and the jump.
bool ReadRows(jpeg_decompress_struct& jpeg, uint8_t* pixels, uint8_t* cmykRow) {
    if (setjmp(reinterpret_cast<TErrors*>(jpeg.err)->Return)) return false;
    const bool inverted = jpeg.saw_Adobe_marker != 0;
    while (jpeg.output_scanline < jpeg.output_height) {
        uint8_t* grey = pixels + size_t{jpeg.output_scanline} * jpeg.output_width;
        JSAMPROW row = cmykRow != nullptr ? cmykRow : grey;
        jpeg_read_scanlines(&jpeg, &row, 1);
        if (cmykRow != nullptr) CmykRowToGrey(cmykRow, grey, jpeg.output_width, inverted);
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

}  // namespace

TGreyPicture DecodeJpeg(std::string_view bytes) {
    jpeg_decompress_struct jpeg{};
    TErrors errors{};
    jpeg.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = OnError;
    errors.Public.emit_message = OnMessage;
    jpeg_create_decompress(&jpeg);
    struct TRelease {
        jpeg_decompress_struct& Jpeg;
        ~TRelease() { jpeg_destroy_decompress(&Jpeg); }
    } release{jpeg};

    switch (ReadHeader(jpeg, bytes)) {
        case TStep::NotAPicture:
            throw ENotAPicture(u"A damaged JPEG picture");
        case TStep::TooLarge:
            throw EPictureTooLargeToRead(jpeg.image_width, jpeg.image_height);
        case TStep::Read:
            break;
    }
    TGreyPicture picture = BlankPicture(jpeg.output_width, jpeg.output_height);
    if (jpeg.output_width != jpeg.image_width) {
        picture.SourceWidth = jpeg.image_width;
        picture.SourceHeight = jpeg.image_height;
    }
    std::vector<uint8_t> cmykRow(jpeg.output_components == 4 ? size_t{jpeg.output_width} * 4 : 0);
    if (!ReadRows(jpeg, picture.Pixels.data(), cmykRow.empty() ? nullptr : cmykRow.data()))
        throw ENotAPicture(u"A damaged JPEG picture");
    if (errors.CutShort) throw ENotAPicture(u"A JPEG picture cut short");
    return picture;
}
