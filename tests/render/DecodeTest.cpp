// Pictures made by MakeQRBitmap read back with an independent decoder (libzbar).
#include <gtest/gtest.h>

#include <string>

#include "MakeQRBitmap.h"
#include "QRCodeGenerator.h"
#include "Utf8.h"
#include "ZbarDecoder.h"

namespace {

// Each pixel becomes scale × scale grey pixels: the decoder does not find symbols of one
// pixel per module reliably, and enlarging by whole pixels keeps every module as drawn.
TGreyImage ToGrey(const TRasterBitmap& bitmap, int32_t scale) {
    TGreyImage image;
    image.Width = bitmap.Width() * scale;
    image.Height = bitmap.Height() * scale;
    for (int32_t y = 0; y < image.Height; ++y)
        for (int32_t x = 0; x < image.Width; ++x) {
            const TColor c = PixelToColor(bitmap.Pixel(x / scale, y / scale));
            const uint32_t luma =
                (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000;
            image.Pixels.push_back(static_cast<uint8_t>(luma));
        }
    return image;
}

TEST(MakeQRBitmap, DecodesToThePayloadAtEveryDotSizeAndColourPair) {
    struct Payload {
        std::u16string Text;
        int32_t Encoding;
    } payloads[] = {
        {u"Pixelgram", 0},
        {u"HTTPS://EXAMPLE.ORG/QR", 2},
        {u"31415926535897932384626433832795", 1},
        {u"Grüße, мир! ✓", 4},
    };
    const std::pair<TColor, TColor> colours[] = {
        {clWhite, clBlack},    // the default
        {0xCCFFFF, 0x800000},  // navy on light yellow
        {0xE0FFE0, 0x004000},  // dark green on pale green
        {clWhite, 0x0000A0},   // dark red on white
    };
    for (const Payload& p : payloads) {
        TQRCodeGenerator generator;
        generator.BeginUpdate();
        generator.SetData(p.Text);
        generator.SetEncoding(p.Encoding);
        generator.EndUpdate(true);
        const std::string expected = Utf16ToUtf8(p.Text);
        for (int32_t dotSize : {1, 3, 10})
            for (auto [background, foreground] : colours)
                for (int32_t corner : {0, 3}) {
                    TRasterBitmap bitmap;
                    MakeQRBitmap(bitmap, dotSize, generator, background, foreground, corner);
                    EXPECT_EQ(DecodeQRSymbols(ToGrey(bitmap, dotSize == 1 ? 3 : 1)),
                              std::vector<std::string>{expected})
                        << expected << " at dot size " << dotSize << ", colours " << std::hex
                        << background << " " << foreground << ", corner " << corner;
                }
    }
}

}  // namespace
