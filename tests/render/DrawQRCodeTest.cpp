/*
 * Checks where DrawQRCode puts its paint and which canvas calls it makes. Pixel tests draw on a
 * TRasterCanvas and examine the bitmap, often against one built from expected rectangles; call
 * tests draw on a TRecordingCanvas and examine the recorded operations. Between them they cover
 * the three draw modes, proportional and stretched fitting, corner widths, targets too small for
 * the grid and coordinates at the ends of int32. The brush supplies the light background and the
 * pen colour the dark modules and bars, so the colours are set on the canvas before drawing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "DrawQRCode.h"
#include "ImageCompare.h"
#include "RasterCanvas.h"
#include "RecordingCanvas.h"
#include "TestGrid.h"

namespace {

constexpr TColor kLight = 0x00F0E0D0;
constexpr TColor kDark = 0x00102030;

// Draws with kLight as the brush and kDark as the pen on a fresh bitmap of the target's size.
void Draw(TRasterBitmap& bitmap, int32_t width, int32_t height, const TModuleGrid& grid,
          int32_t corner, TQRDrawMode mode, bool proportional) {
    bitmap.SetSize(width, height);
    TRasterCanvas canvas(bitmap);
    canvas.SetBrushColor(kLight);
    canvas.SetPenColor(kDark);
    DrawQRCode(canvas, TRect{0, 0, width, height}, grid, corner, mode, proportional);
}

// A 29 × 29 grid that shows every module's place: random, with a row ending in a dark
// module, a row without dark modules and a completely dark row.
TTestGrid Grid29() {
    TTestGrid grid = TTestGrid::Random(29, 7);
    grid.Set(3, 28, true);
    for (int32_t c = 0; c < 29; ++c) grid.Set(5, c, false);
    for (int32_t c = 0; c < 29; ++c) grid.Set(6, c, true);
    return grid;
}

// One target and the pixels expected in it. Left, Top and the module size fix the grid's place by
// hand, and Bars holds the two corner strips, empty when Corner is 0.
struct TGeometryCase {
    const char* Name;
    int32_t Width, Height, Corner;
    TQRDrawMode Mode;
    bool Proportional;
    int32_t Left, Top, ModuleWidth, ModuleHeight;  // where the modules land
    std::vector<TRect> Bars;
};

void PrintTo(const TGeometryCase& t, std::ostream* os) { *os << t.Name; }

class Geometry : public testing::TestWithParam<TGeometryCase> {};

TEST_P(Geometry, ModulesAndBarsLandOnExactPixels) {
    const TGeometryCase& t = GetParam();
    const TTestGrid grid = Grid29();
    TRasterBitmap actual, expected;
    Draw(actual, t.Width, t.Height, grid, t.Corner, t.Mode, t.Proportional);
    std::vector<TRect> dark = ModuleRects(grid, t.Left, t.Top, t.ModuleWidth, t.ModuleHeight);
    dark.insert(dark.end(), t.Bars.begin(), t.Bars.end());
    PaintExpected(expected, t.Width, t.Height, kLight, kDark, dark);
    EXPECT_TRUE(SamePixels(actual, expected));
}

// Corner 3 takes three pixels off each side first: the square (18, 0, 207, 189) shrinks to (21, 3,
// 204, 186), 183 wide, which holds 29 modules of 6 with 9 left over. Half of that, rounded down to
// 4, puts the modules at (25, 7). The bars lie against the right and bottom edges of the modules,
// 199 and 181, and start at their middle, 112 and 94.
INSTANTIATE_TEST_SUITE_P(
    Target225x189, Geometry,
    testing::Values(
        // The square (18, 0, 207, 189) less its remainder 15: area (25, 7, 199, 181).
        TGeometryCase{"RectanglesProportional", 225, 189, 0, qdmRectangles, true, 25, 7, 6, 6, {}},
        TGeometryCase{"RegionProportional", 225, 189, 0, qdmRegion, true, 25, 7, 6, 6, {}},
        TGeometryCase{"RectanglesStretched", 225, 189, 0, qdmRectangles, false, 11, 7, 7, 6, {}},
        TGeometryCase{"RegionStretched", 225, 189, 0, qdmRegion, false, 11, 7, 7, 6, {}},
        TGeometryCase{"RectanglesCorner3",
                      225,
                      189,
                      3,
                      qdmRectangles,
                      true,
                      25,
                      7,
                      6,
                      6,
                      {{199, 94, 202, 181}, {112, 181, 202, 184}}},
        TGeometryCase{"RegionCorner3",
                      225,
                      189,
                      3,
                      qdmRegion,
                      true,
                      25,
                      7,
                      6,
                      6,
                      {{199, 94, 202, 181}, {112, 181, 202, 184}}},
        TGeometryCase{"RegionStretchedCorner3",
                      225,
                      189,
                      3,
                      qdmRegion,
                      false,
                      11,
                      7,
                      7,
                      6,
                      {{214, 94, 217, 181}, {112, 181, 217, 184}}},
        // The bitmap kind where the target is a whole multiple of the grid.
        TGeometryCase{"BitmapStretchedMultiple", 290, 145, 0, qdmBitmap, false, 0, 0, 10, 5, {}},
        TGeometryCase{"BitmapProportionalMultiple", 300, 87, 0, qdmBitmap, true, 106, 0, 3, 3, {}},
        TGeometryCase{"BitmapCorner2Multiple",
                      62,
                      62,
                      2,
                      qdmBitmap,
                      true,
                      2,
                      2,
                      2,
                      2,
                      {{60, 31, 62, 60}, {31, 60, 62, 62}}}),
    [](const testing::TestParamInfo<TGeometryCase>& info) { return info.param.Name; });

TEST(DrawQRCode, BitmapKindStretchesTheGridOntoTheFittedRectangle) {
    const TTestGrid grid = Grid29();
    struct Case {
        int32_t Corner;
        bool Proportional;
        // The fitted rectangle with no remainder taken off, since stretching can use every pixel:
        // with corner 3 it is the whole of (21, 3, 204, 186), and the bars start at its rounded
        // middle, 112 and 94.
        TRect Target;
        std::vector<TRect> Bars;
    } cases[] = {
        {0, true, {18, 0, 207, 189}, {}},
        {0, false, {0, 0, 225, 189}, {}},
        {3, true, {21, 3, 204, 186}, {{204, 94, 207, 186}, {112, 186, 207, 189}}},
    };
    for (const Case& t : cases) {
        TRecordingCanvas canvas;
        canvas.SetBrushColor(kLight);
        canvas.SetPenColor(kDark);
        DrawQRCode(canvas, TRect{0, 0, 225, 189}, grid, t.Corner, qdmBitmap, t.Proportional);

        // One bitmap with one pixel per module is made and stretched once; the scaling is left to
        // the canvas.
        const auto created = canvas.CallsOf(TCanvasCall::BitmapCreate);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].Rect, (TRect{0, 0, 29, 29}));
        const auto stretched = canvas.CallsOf(TCanvasCall::Stretch);
        ASSERT_EQ(stretched.size(), 1u);
        EXPECT_EQ(stretched[0].Rect, t.Target);
        EXPECT_EQ(canvas.LiveBitmaps, 0);
        for (int32_t r = 0; r < 29; ++r)
            for (int32_t c = 0; c < 29; ++c)
                ASSERT_EQ(canvas.BitmapPixels[static_cast<size_t>(r * 29 + c)],
                          grid.IsDark(r, c) ? kDark : kLight);

        const auto fills = canvas.CallsOf(TCanvasCall::Fill);
        // The background comes first and covers the whole target, including the strips beside the
        // square; painted later, it would hide the modules and bars.
        ASSERT_EQ(fills.size(), 1 + t.Bars.size());
        EXPECT_EQ(fills[0].Rect, (TRect{0, 0, 225, 189}));
        EXPECT_EQ(fills[0].Color, kLight);
        for (size_t i = 0; i < t.Bars.size(); ++i) {
            EXPECT_EQ(fills[1 + i].Rect, t.Bars[i]);
            EXPECT_EQ(fills[1 + i].Color, kDark);
        }
    }
}

TEST(DrawQRCode, StretchedBitmapOfAnUnevenTargetKeepsWholeBlocks) {
    // 189 / 29 is no whole number: every module becomes a block of 6 or 7 pixels.
    TTestGrid grid(29, 29);
    // Only even places on the diagonal are dark, so the colour changes at each module border along
    // it and the width of each block can be measured.
    for (int32_t i = 0; i < 29; i += 2) grid.Set(i, i, true);
    TRasterBitmap bitmap;
    Draw(bitmap, 225, 189, grid, 0, qdmBitmap, true);
    // The square begins at (18, 0), so the diagonal pixel in column x lies in row x - 18. Blocks
    // of two sizes can fill it because 189 = 15 * 7 + 14 * 6.
    int32_t x = 18;
    for (int32_t i = 0; i < 29; ++i) {
        int32_t width = 0;
        const uint32_t expected = ColorToPixel(grid.IsDark(i, i) ? kDark : kLight);
        while (x + width < 207 && bitmap.Pixel(x + width, x + width - 18) == expected) ++width;
        EXPECT_TRUE(width == 6 || width == 7) << "module " << i << " is " << width << " wide";
        x += width;
    }
    // Blocks that left a gap or lost pixels would end somewhere other than 18 + 189.
    EXPECT_EQ(x, 207);
}

TEST(DrawQRCode, LargestPreviewGridGetsOnePixelModules) {
    // 185 is the 177 modules of version 40 plus a quiet zone of four on each side.
    const TTestGrid grid = TTestGrid::Random(185, 40);
    for (TQRDrawMode mode : {qdmRectangles, qdmRegion}) {
        TRasterBitmap actual, expected;
        Draw(actual, 225, 189, grid, 0, mode, true);
        // The square (18, 0, 207, 189) less its remainder 4: area (20, 2, 205, 187).
        PaintExpected(expected, 225, 189, kLight, kDark, ModuleRects(grid, 20, 2, 1, 1));
        EXPECT_TRUE(SamePixels(actual, expected)) << "kind " << int{mode};
    }
}

TEST(DrawQRCode, TargetSmallerThanTheGridCollapsesTheVectorKinds) {
    // Ten pixels over 29 modules give a module size of 0, so even an entirely dark grid leaves
    // only the background.
    const TTestGrid grid(29, 29, true);
    for (TQRDrawMode mode : {qdmRectangles, qdmRegion}) {
        for (bool proportional : {true, false}) {
            TRasterBitmap actual, expected;
            Draw(actual, 10, 10, grid, 0, mode, proportional);
            PaintExpected(expected, 10, 10, kLight, kDark, {});
            EXPECT_TRUE(SamePixels(actual, expected));
        }
    }
    // The bars come from the collapsed centre (5, 5, 5, 5).
    TRecordingCanvas canvas;
    // The margin of 1 leaves ten pixels, from 1 to 11, too few for a module size above 0, and the
    // empty area sits in their middle at 6 once the margin is counted. The right bar is then one
    // pixel wide and no pixel high, the bottom bar one by one. The fill without height is still
    // issued and counted.
    DrawQRCode(canvas, TRect{0, 0, 12, 12}, grid, 1, qdmRectangles, true);
    const auto fills = canvas.CallsOf(TCanvasCall::Fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].Rect, (TRect{6, 6, 7, 6}));
    EXPECT_EQ(fills[2].Rect, (TRect{6, 6, 7, 7}));
}

TEST(DrawQRCode, RunsAreMaximalAndEndOfRowRunsAreKept) {
    // At 16 x 8 each module is 2 x 2 pixels. The first row gives runs of 2, 1 and 2 modules, the
    // last of them closed by the end of the row; the empty row gives none and the full row just
    // one.
    const TTestGrid grid = TTestGrid::FromRows({
        "##..#.##",
        "........",
        "########",
        ".#.#.#.#",
    });
    TRecordingCanvas canvas;
    canvas.SetPenColor(kDark);
    DrawQRCode(canvas, TRect{0, 0, 16, 8}, grid, 0, qdmRectangles, false);
    std::vector<TRect> runs;
    // The colour tells the runs from the background fill. Their order counts too: row by row, each
    // from left to right.
    for (const TCanvasCall& call : canvas.CallsOf(TCanvasCall::Fill))
        if (call.Color == kDark) runs.push_back(call.Rect);
    const std::vector<TRect> expected = {
        {0, 0, 4, 2}, {8, 0, 10, 2}, {12, 0, 16, 2}, {0, 4, 16, 6},
        {2, 6, 4, 8}, {6, 6, 8, 8},  {10, 6, 12, 8}, {14, 6, 16, 8},
    };
    EXPECT_EQ(runs, expected);
}

TEST(DrawQRCode, RegionKindFillsOneRegionMadeOfTheRuns) {
    const TTestGrid grid = Grid29();
    TRecordingCanvas rectangles, region;
    for (TRecordingCanvas* canvas : {&rectangles, &region}) canvas->SetPenColor(kDark);
    DrawQRCode(rectangles, TRect{0, 0, 225, 189}, grid, 0, qdmRectangles, true);
    DrawQRCode(region, TRect{0, 0, 225, 189}, grid, 0, qdmRegion, true);

    std::vector<TRect> runs;
    for (const TCanvasCall& call : rectangles.CallsOf(TCanvasCall::Fill))
        if (call.Color == kDark) runs.push_back(call.Rect);
    std::vector<TRect> parts;
    // The first run creates the region and later ones are united with it, so both kinds of call,
    // in their recorded order, must repeat the rectangles of the other mode.
    for (const TCanvasCall& call : region.Calls)
        if (call.Kind == TCanvasCall::RegionCreate || call.Kind == TCanvasCall::RegionUnite)
            parts.push_back(call.Rect);
    EXPECT_EQ(parts, runs);
    EXPECT_EQ(region.CallsOf(TCanvasCall::RegionCreate).size(), 1u);
    const auto filled = region.CallsOf(TCanvasCall::RegionFill);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0].Color, kDark);
    EXPECT_EQ(filled[0].Style, bsSolid);
    // Deletion as the very last call shows that the region outlives its fill and is released
    // afterwards.
    EXPECT_EQ(region.Calls.back().Kind, TCanvasCall::RegionDelete);
    EXPECT_EQ(region.CallsOf(TCanvasCall::Fill).size(), 1u);  // the background only
}

TEST(DrawQRCode, RectanglesAndRegionCoverTheSamePixels) {
    const TTestGrid grids[] = {Grid29(), TTestGrid::Random(33, 3), TTestGrid::Random(185, 4)};
    // A width of 57 pixels cannot hold 185 modules, so collapsed areas are compared as well. This
    // test only shows that the two kinds agree; exact places are pinned by the Geometry cases.
    const std::pair<int32_t, int32_t> sizes[] = {{225, 189}, {200, 200}, {57, 300}, {1000, 999}};
    for (const TTestGrid& grid : grids)
        for (auto [w, h] : sizes)
            for (int32_t corner : {0, 2})
                for (bool proportional : {true, false}) {
                    TRasterBitmap rectangles, region;
                    Draw(rectangles, w, h, grid, corner, qdmRectangles, proportional);
                    Draw(region, w, h, grid, corner, qdmRegion, proportional);
                    EXPECT_TRUE(SamePixels(region, rectangles))
                        << grid.Rows() << " modules into " << w << "x" << h << ", corner " << corner
                        << (proportional ? ", proportional" : ", stretched");
                }
}

// The first row meets all the conditions. The next four each break one of them: a brush one step
// off white, a clear brush, a pen one step off black, an XOR pen. The last swaps the colours,
// which must not count as monochrome either.
TEST(DrawQRCode, MonochromeBitmapOnlyForPureWhiteOnBlack) {
    struct Case {
        TColor Brush;
        TBrushStyle Style;
        TColor Pen;
        TPenMode PenMode;
        bool Monochrome;
    } cases[] = {
        {clWhite, bsSolid, clBlack, pmCopy, true},  {0xFFFFFE, bsSolid, clBlack, pmCopy, false},
        {clWhite, bsClear, clBlack, pmCopy, false}, {clWhite, bsSolid, 0x000001, pmCopy, false},
        {clWhite, bsSolid, clBlack, pmXor, false},  {clBlack, bsSolid, clWhite, pmCopy, false},
    };
    for (const Case& t : cases) {
        TRecordingCanvas canvas;
        canvas.SetBrushColor(t.Brush);
        canvas.SetBrushStyle(t.Style);
        canvas.SetPenColor(t.Pen);
        canvas.SetPenMode(t.PenMode);
        DrawQRCode(canvas, TRect{0, 0, 50, 50}, Grid29(), 0, qdmBitmap, true);
        const auto created = canvas.CallsOf(TCanvasCall::BitmapCreate);
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].Monochrome, t.Monochrome) << std::hex << t.Brush << " " << t.Pen;
    }
}

TEST(DrawQRCode, BrushIsRestoredAndPenUntouchedAfterEveryKind) {
    for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion})
        for (TBrushStyle style : {bsSolid, bsClear})
            for (int32_t corner : {0, 3}) {
                TRasterBitmap bitmap;
                // Freshly sized pixels are expected to be 0, which the clear-brush check relies
                // on. At 100 x 80 the square starts at x = 10, so pixel (0, 0) can show only the
                // background.
                bitmap.SetSize(100, 80);
                TRasterCanvas canvas(bitmap);
                canvas.SetBrushColor(0x123456);
                canvas.SetBrushStyle(style);
                canvas.SetPenColor(0x654321);
                canvas.SetPenMode(pmXor);
                DrawQRCode(canvas, TRect{0, 0, 100, 80}, Grid29(), corner, mode, true);
                EXPECT_EQ(canvas.BrushColor(), 0x123456u);
                EXPECT_EQ(canvas.BrushStyle(), style);
                EXPECT_EQ(canvas.PenColor(), 0x654321u);
                EXPECT_EQ(canvas.PenMode(), pmXor);
                // A clear brush leaves the background unpainted; the dark parts still show.
                EXPECT_EQ(bitmap.Pixel(0, 0), style == bsSolid ? ColorToPixel(0x123456) : 0u);
            }
}

TEST(DrawQRCode, NothingIsPaintedOutsideTheTarget) {
    // Margins that eat the whole target (the last one passes the int32 range when doubled),
    // targets below the grid's size, a grid without modules.
    const TTestGrid dark(29, 29, true), empty(0, 0);
    // With margin 5 the inner area of a 10-pixel target is exactly empty; with 8 the doubled
    // margin of 16 already exceeds it.
    struct Case {
        const TModuleGrid& Grid;
        int32_t Width, Height, Corner;
    } cases[] = {
        {dark, 10, 10, 8}, {dark, 10, 10, 5}, {dark, 10, 30, 20}, {dark, 40, 40, 1000},
        {dark, 10, 10, 0}, {dark, 3, 50, 1},  {empty, 40, 40, 3}, {dark, 50, 50, 1073741850},
    };
    constexpr TColor outside = 0x00777777;
    for (const Case& t : cases)
        for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion})
            for (bool proportional : {true, false}) {
                TRasterBitmap bitmap;
                bitmap.SetSize(t.Width + 100, t.Height + 100);
                TRasterCanvas canvas(bitmap);
                // Painted before the test colours are set, in a colour that is neither kLight nor
                // kDark, so a pixel still holding it has not been touched.
                canvas.Paint(TRect{0, 0, bitmap.Width(), bitmap.Height()}, outside);
                canvas.SetBrushColor(kLight);
                canvas.SetPenColor(kDark);
                const TRect target{50, 50, 50 + t.Width, 50 + t.Height};
                DrawQRCode(canvas, target, t.Grid, t.Corner, mode, proportional);
                // Stray counts changes in the 50-pixel frame around the target. Unpainted must be
                // 0 even for an empty grid or an oversized margin, because the background fill
                // covers the whole target regardless.
                int64_t stray = 0, unpainted = 0;
                for (int32_t y = 0; y < bitmap.Height(); ++y)
                    for (int32_t x = 0; x < bitmap.Width(); ++x) {
                        const bool inside = x >= target.Left && x < target.Right &&
                                            y >= target.Top && y < target.Bottom;
                        const bool original = bitmap.Pixel(x, y) == ColorToPixel(outside);
                        stray += !inside && !original;
                        unpainted += inside && original;
                    }
                EXPECT_EQ(stray, 0) << t.Width << "x" << t.Height << " corner " << t.Corner
                                    << " kind " << int{mode};
                EXPECT_EQ(unpainted, 0);
                EXPECT_EQ(canvas.BrushColor(), kLight);
            }
}

TEST(DrawQRCode, TargetsWiderThanInt32KeepEveryOperationInside) {
    // Widths and heights up to 2^32 - 1 and margins near 2^30 must be worked out without
    // wrapping: every rectangle the canvas is asked to fill, unite or stretch onto stays
    // inside the target.
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const TRect targets[] = {{kMin, 0, kMax, 60},
                             {0, kMin, 60, kMax},
                             {kMin, kMin, kMax, kMax},
                             {-2000000000, -5, 2000000000, 2000000000}};
    const TTestGrid grid = Grid29();
    for (const TRect& target : targets)
        for (int32_t corner : {0, 3, 1073741850, kMax})
            for (TQRDrawMode mode : {qdmBitmap, qdmRectangles, qdmRegion})
                for (bool proportional : {true, false}) {
                    // Recording the calls needs no pixels, so targets 2^32 - 1 wide can be tried.
                    TRecordingCanvas canvas;
                    DrawQRCode(canvas, target, grid, corner, mode, proportional);
                    for (const TCanvasCall& call : canvas.Calls) {
                        // These carry no place on the target: the created bitmap is measured from
                        // (0, 0) in modules, and the parts of a region have been checked when they
                        // were created or united.
                        if (call.Kind == TCanvasCall::BitmapCreate ||
                            call.Kind == TCanvasCall::RegionFill ||
                            call.Kind == TCanvasCall::RegionDelete)
                            continue;
                        const TRect& r = call.Rect;
                        // Empty rectangles pass, as a collapsed area may produce them, but edges
                        // in the wrong order do not.
                        EXPECT_TRUE(r.Left >= target.Left && r.Top >= target.Top &&
                                    r.Right <= target.Right && r.Bottom <= target.Bottom &&
                                    r.Left <= r.Right && r.Top <= r.Bottom)
                            << testing::PrintToString(r) << " in " << testing::PrintToString(target)
                            << " corner " << corner << " kind " << int{mode};
                    }
                }
}

}  // namespace
