// BMP and JPEG files written row by row from the symbol are byte for byte the files that were
// written from its whole bitmap (MakeQRBitmap's pixels through the old writers): the same
// headers, the same pixels, the same JPEG settings, for symbols, dot sizes, corner bars and
// colours of every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "QRCodeGenerator.h"
#include "RasterBitmap.h"
#include "TestFolder.h"
#include "TestGrid.h"
#include "WholeBitmapWriters.h"

namespace {

class SavedBytes : public ::testing::Test, public TTestFolder {
protected:
    SavedBytes() : TTestFolder("pixelgram-saved-bytes-") {}

    // Saves the picture both ways and compares the files.
    void ExpectSameFiles(const TModuleGrid& grid, const TSymbolStyle& style) {
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, style.DotSize, grid, style.Background, style.Foreground,
                     style.CornerThickness);
        const TPixelView view{bitmap.Width(), bitmap.Height(),
                              reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
        whole_bitmap::SaveBmp(Name("whole.bmp"), view);
        SaveBmpFile(Name("rows.bmp"), grid, style);
        const std::string bmp = Read("whole.bmp");
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_TRUE(bmp == Read("rows.bmp")) << "BMP files differ";

        whole_bitmap::SaveJpeg(Name("whole.jpg"), view, 75);
        SaveJpegFile(Name("rows.jpg"), grid, style);
        const std::string jpeg = Read("whole.jpg");
        ASSERT_GT(jpeg.size(), 100u);
        EXPECT_TRUE(jpeg == Read("rows.jpg")) << "JPEG files differ";
    }
};

TEST_F(SavedBytes, SymbolFilesAreTheWholeBitmapsFilesByteForByte) {
    const auto symbol = [](const std::u16string& text, int quietZone) {
        auto generator = std::make_unique<TQRCodeGenerator>();
        generator->SetQuietZone(quietZone);
        generator->SetData(text);
        return generator;
    };
    // Version 1, version 3 without a quiet zone, version 40.
    const auto v1 = symbol(u"Pixelgram", 4);
    const auto v3 = symbol(std::u16string(120, u'7'), 0);
    const auto v40 = symbol(std::u16string(7000, u'4'), 4);
    const TGeneratorGrid g1(*v1), g3(*v3), g40(*v40);
    ASSERT_EQ(g1.Rows(), 29);
    ASSERT_EQ(g3.Rows(), 29);
    ASSERT_EQ(g40.Rows(), 185);
    // Rows that end with a dark module, an empty row, a full one.
    const TTestGrid edges = TTestGrid::FromRows({"#...#", ".....", "#####", "..#.#", "#.#.."});
    const TTestGrid allDark(6, 6, true), allLight(6, 6, false);

    struct TCase {
        const char* Name;
        const TModuleGrid& Grid;
        TSymbolStyle Style;
    } cases[] = {
        {"v1, dot 10", g1, {10, clWhite, clBlack, 0}},
        {"v1, dot 1", g1, {1, clWhite, clBlack, 0}},
        {"v1, corner bars, custom colours", g1, {4, 0xCCFFFF, 0x800000, 3}},
        {"v3 without quiet zone, light on dark", g3, {3, clBlack, clWhite, 1}},
        {"v40, dot 2, corner 5", g40, {2, 0x00F0F0, 0x402000, 5}},
        {"edges, odd dot, odd width", edges, {7, 0x0000FF, 0xFFFFFF, 2}},
        {"one colour for both", edges, {3, 0x336699, 0x336699, 1}},
        {"all dark", allDark, {5, clWhite, clBlack, 0}},
        {"all light, thick corner", allLight, {5, clWhite, 0x123456, 9}},
        {"corner thicker than the symbol", edges, {1, clWhite, clBlack, 4}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        ExpectSameFiles(t.Grid, t.Style);
    }
}

}  // namespace
