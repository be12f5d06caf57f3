#include <gtest/gtest.h>

#include <vector>

#include "ImageCompare.h"
#include "PreviewDrawing.h"
#include "RasterCanvas.h"
#include "TestGrid.h"

namespace {

constexpr TColor kLight = 0x00F0E0D0;
constexpr TColor kDark = 0x00102030;
constexpr TQRDrawMode kKinds[] = {qdmBitmap, qdmRectangles, qdmRegion};

TPreviewScale DrawPreview(TRasterBitmap& bitmap, int32_t width, int32_t height,
                          const TModuleGrid& grid, int32_t corner, TQRDrawMode mode,
                          bool proportional) {
    bitmap.SetSize(width, height);
    TRasterCanvas canvas(bitmap);
    canvas.SetBrushColor(kLight);
    canvas.SetPenColor(kDark);
    const TPreviewScale scale =
        DrawQRCodePreview(canvas, TRect{0, 0, width, height}, grid, corner, mode, proportional);
    EXPECT_EQ(canvas.BrushColor(), kLight);
    return scale;
}

void DrawPlain(TRasterBitmap& bitmap, int32_t width, int32_t height, const TModuleGrid& grid,
               int32_t corner, TQRDrawMode mode, bool proportional) {
    bitmap.SetSize(width, height);
    TRasterCanvas canvas(bitmap);
    canvas.SetBrushColor(kLight);
    canvas.SetPenColor(kDark);
    DrawQRCode(canvas, TRect{0, 0, width, height}, grid, corner, mode, proportional);
}

// The dark pixels inside and outside a rectangle.
std::pair<int, int> DarkInsideAndOutside(const TRasterBitmap& bitmap, const TRect& inside) {
    int in = 0, out = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            if (PixelToColor(bitmap.Pixel(x, y)) != kDark) continue;
            const bool within =
                x >= inside.Left && x < inside.Right && y >= inside.Top && y < inside.Bottom;
            ++(within ? in : out);
        }
    return {in, out};
}

// Version 40 with the default quiet zone (185 modules) in the preview box of the dialog at
// 96 dpi (225 x 163): DrawQRCode paints no module there in the vector kinds.
TEST(PreviewDrawing, ASymbolLargerThanThePreviewIsShownReducedInEveryMode) {
    const TTestGrid grid = TTestGrid::Random(185, 40);
    for (const TQRDrawMode kind : kKinds) {
        for (const bool proportional : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << int(kind) << " proportional " << proportional);
            TRasterBitmap bitmap;
            EXPECT_EQ(DrawPreview(bitmap, 225, 163, grid, 0, kind, proportional),
                      TPreviewScale::Reduced);
            // Proportional: the centred square (31, 0, 194, 163); otherwise the whole box.
            const TRect area = proportional ? TRect{31, 0, 194, 163} : TRect{0, 0, 225, 163};
            const auto [in, out] = DarkInsideAndOutside(bitmap, area);
            EXPECT_EQ(out, 0);
            // About half the random modules are dark, and so about half the sampled pixels.
            const int pixels = area.Width() * area.Height();
            EXPECT_GT(in, pixels * 4 / 10);
            EXPECT_LT(in, pixels * 6 / 10);
        }
    }
}

TEST(PreviewDrawing, EachPixelTakesTheModuleUnderItsCentre) {
    // 6 x 6 modules onto 4 x 4 pixels: pixel i's centre lies in module (2i + 1) * 6 / 8.
    const TTestGrid grid = TTestGrid::FromRows({
        "#.....",
        "......",
        "..#...",
        "#.....",
        "...#..",  // row 4 lies under no pixel's centre
        ".....#",
    });
    // Pixels 0..3 sample modules 0, 2, 3, 5 in both directions.
    TRasterBitmap actual, expected;
    EXPECT_EQ(DrawPreview(actual, 4, 4, grid, 0, qdmRegion, true), TPreviewScale::Reduced);
    PaintExpected(expected, 4, 4, kLight, kDark,
                  {{0, 0, 1, 1}, {1, 1, 2, 2}, {0, 2, 1, 3}, {3, 3, 4, 4}});
    EXPECT_TRUE(SamePixels(actual, expected));
}

TEST(PreviewDrawing, CornerBarsFollowTheReducedArea) {
    const TTestGrid grid(40, 40, false);
    TRasterBitmap actual, expected;
    // 30 x 30 less a corner margin of 2: area (2, 2, 28, 28), bars as DrawQRCode places them.
    EXPECT_EQ(DrawPreview(actual, 30, 30, grid, 2, qdmRectangles, true), TPreviewScale::Reduced);
    PaintExpected(expected, 30, 30, kLight, kDark, {{28, 15, 30, 28}, {15, 28, 30, 30}});
    EXPECT_TRUE(SamePixels(actual, expected));
}

TEST(PreviewDrawing, WhereWholeModulesFitItDrawsExactlyAsDrawQRCode) {
    const TTestGrid grid = TTestGrid::Random(29, 3);
    struct Case {
        int32_t Width, Height, Corner;
    } cases[] = {{225, 163, 0}, {29, 29, 0}, {33, 40, 2}};
    for (const Case& t : cases) {
        for (const TQRDrawMode kind : kKinds) {
            for (const bool proportional : {true, false}) {
                SCOPED_TRACE(testing::Message() << t.Width << "x" << t.Height << " kind "
                                                << int(kind) << " proportional " << proportional);
                TRasterBitmap preview, plain;
                EXPECT_EQ(
                    DrawPreview(preview, t.Width, t.Height, grid, t.Corner, kind, proportional),
                    TPreviewScale::WholeModules);
                DrawPlain(plain, t.Width, t.Height, grid, t.Corner, kind, proportional);
                EXPECT_TRUE(SamePixels(preview, plain));
            }
        }
    }
    // One pixel short in either direction is too small.
    EXPECT_EQ(PreviewScale(TRect{0, 0, 28, 29}, 29, 29, 0, false), TPreviewScale::Reduced);
    EXPECT_EQ(PreviewScale(TRect{0, 0, 29, 28}, 29, 29, 0, false), TPreviewScale::Reduced);
}

}  // namespace
