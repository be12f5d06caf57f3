#include <gtest/gtest.h>

#include "ImageCompare.h"
#include "MakeQRBitmap.h"
#include "RenderErrors.h"
#include "TestGrid.h"

namespace {

constexpr TColor kBackground = 0x00CCFFFF;  // light yellow
constexpr TColor kForeground = 0x00800000;  // navy

TEST(MakeQRBitmap, EveryModuleIsDotSizeSquareInsideTheCornerMargin) {
    const TTestGrid grid = TTestGrid::Random(29, 11);
    struct Case {
        int32_t DotSize, Corner, Size;
        std::vector<TRect> Bars;
    } cases[] = {
        {10, 0, 290, {}},  {10, 2, 294, {{292, 147, 294, 292}, {147, 292, 294, 294}}},
        {1, 0, 29, {}},    {3, 5, 97, {{92, 48, 97, 92}, {48, 92, 97, 97}}},
        {10, -4, 290, {}},  // a negative thickness is no margin, not a smaller picture
    };
    for (const Case& t : cases) {
        TRasterBitmap actual, expected;
        MakeQRBitmap(actual, t.DotSize, grid, kBackground, kForeground, t.Corner);
        const int32_t margin = t.Corner > 0 ? t.Corner : 0;
        std::vector<TRect> dark = ModuleRects(grid, margin, margin, t.DotSize, t.DotSize);
        dark.insert(dark.end(), t.Bars.begin(), t.Bars.end());
        PaintExpected(expected, t.Size, t.Size, kBackground, kForeground, dark);
        EXPECT_TRUE(SamePixels(actual, expected)) << "dot " << t.DotSize << " corner " << t.Corner;
        EXPECT_EQ(actual.Stride(), 4 * t.Size);
    }
}

TEST(MakeQRBitmap, LargestGridAtLargestDotSizeIsRefusedCleanly) {
    // Version 40 with a quiet zone of 100: 377 modules, 37,700 pixels square at dot size 100,
    // whose 5.7 GB would wrap a 32-bit byte count.
    const TTestGrid grid(377, 377);
    TRasterBitmap bitmap;
    bitmap.SetSize(3, 2);
    try {
        MakeQRBitmap(bitmap, 100, grid, clWhite, clBlack, 0);
        ADD_FAILURE() << "no error";
    } catch (const EPictureTooLarge& e) {
        EXPECT_STREQ(e.ClassName(), "EPictureTooLarge");
        const std::u16string firstLine = u"The picture is too large: 37700 x 37700 pixels\n";
        EXPECT_EQ(e.Message().substr(0, firstLine.size()), firstLine);
        EXPECT_NE(e.Message().find(u"PNG or SVG"), std::u16string::npos);
        EXPECT_EQ(
            std::string(e.what()).rfind("The picture is too large: 37700 x 37700 pixels\n", 0), 0u);
    }
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
}

TEST(RasterBitmap, SizeLimitIsCheckedBeforeAllocating) {
    TRasterBitmap bitmap(1000);
    bitmap.SetSize(10, 25);  // exactly 1000 bytes
    EXPECT_EQ(bitmap.Width(), 10);
    EXPECT_EQ(bitmap.Height(), 25);
    bitmap.Pixels()[0] = 0x123456;
    // An empty side does not let the other pass 32 bits or the limit.
    const std::pair<int64_t, int64_t> refused[] = {
        {10, 26},           {1001, 1},         {int64_t{1} << 31, 1}, {1, int64_t{1} << 40},
        {1 << 20, 1 << 20}, {0, 198805930863}, {4294967301, 0},       {1001, 0}};
    for (auto [w, h] : refused) {
        EXPECT_THROW(bitmap.SetSize(w, h), EPictureTooLarge) << w << "x" << h;
        EXPECT_EQ(bitmap.Width(), 10);
        EXPECT_EQ(bitmap.Height(), 25);
        EXPECT_EQ(bitmap.Pixel(0, 0), 0x123456u);
    }
    // A limit above the default is held to the default.
    TRasterBitmap unlimited(UINT64_MAX);
    EXPECT_THROW(unlimited.SetSize(23171, 23171), EPictureTooLarge);
}

TEST(MakeQRBitmap, NegativeSizesGiveAnEmptyBitmap) {
    // -100,000,000 × 29 + 2 × 1,100,000,000 is negative, and a margin whose doubling passes
    // the int32 range must not turn into a drawing area; -148,102,320 × 29 is 16 less 2^32,
    // which cut to 32 bits would be a 16-pixel side.
    const TTestGrid grid(29, 29, true);
    for (auto [dotSize, corner] : {std::pair{-100000000, 1100000000}, std::pair{-148102320, 0}}) {
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, dotSize, grid, kBackground, kForeground, corner);
        EXPECT_EQ(bitmap.Width(), 0) << dotSize;
        EXPECT_EQ(bitmap.Height(), 0) << dotSize;
    }
}

TEST(RasterBitmap, NewPixelsAreBlackAndEmptySizesHoldNoMemory) {
    TRasterBitmap bitmap;
    bitmap.SetSize(7, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0u);
    bitmap.SetSize(-3, 4);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 4);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    // Colours keep red in the low byte, pixels blue.
    EXPECT_EQ(ColorToPixel(0x00112233), 0x00332211u);
    EXPECT_EQ(PixelToColor(0xFF332211), 0x00112233u);
}

}  // namespace
