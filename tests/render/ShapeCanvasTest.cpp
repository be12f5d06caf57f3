/*
 * Draws a QR symbol twice with identical brush, pen and DrawQRCode calls, once straight onto a
 * raster canvas and once into a canvas that records shapes. The recorded shapes are then painted
 * through a second raster canvas, and the two bitmaps must match. This is repeated for each case
 * with a solid and with a clear brush.
 */
#include <gtest/gtest.h>

#include "DrawQRCode.h"
#include "ImageCompare.h"
#include "RasterCanvas.h"
#include "ShapeCanvas.h"
#include "TestGrid.h"

namespace {

// Every kind of drawing kept as shapes and painted in order gives the raster canvas's pixels:
// stretched bitmaps larger and smaller than the grid, fits, corner bars and a clear brush.
TEST(ShapeCanvas, ShapesPaintedInOrderGiveTheRasterCanvasPixels) {
    const TTestGrid grid = TTestGrid::Random(29, 4);
    // The grid has 29 modules a side. 225 and 189 are not multiples of 29, so stretching cannot
    // give every module the same size, and a 10 by 10 target has fewer pixels than modules.
    struct Case {
        TRect Target;
        TQRDrawMode Mode;
        bool Proportional;
        int32_t Corner;
    } cases[] = {
        {{0, 0, 225, 189}, qdmBitmap, true, 0},  {{0, 0, 225, 189}, qdmBitmap, false, 3},
        {{3, 5, 20, 17}, qdmBitmap, false, 0},   {{0, 0, 225, 189}, qdmRectangles, true, 3},
        {{0, 0, 225, 189}, qdmRegion, false, 0}, {{0, 0, 10, 10}, qdmRegion, true, 0},
    };
    for (const Case& t : cases) {
        for (TBrushStyle style : {bsSolid, bsClear}) {
            TRasterBitmap expected, actual;
            expected.SetSize(240, 200);
            actual.SetSize(240, 200);
            TRasterCanvas raster(expected), painter(actual);
            TShapeCanvas shapes;
            for (TCanvas* canvas :
                 {static_cast<TCanvas*>(&raster), static_cast<TCanvas*>(&shapes)}) {
                canvas->SetBrushColor(0x33CCFF);
                canvas->SetBrushStyle(style);
                canvas->SetPenColor(0x402010);
                DrawQRCode(*canvas, t.Target, grid, t.Corner, t.Mode, t.Proportional);
            }
            // The list is replayed front to back because a later shape may cover an earlier one.
            for (const TShape& shape : shapes.Shapes()) painter.Paint(shape.Rect, shape.Color);
            EXPECT_TRUE(SamePixels(actual, expected))
                << "mode " << int(t.Mode) << " proportional " << t.Proportional << " corner "
                << t.Corner << " brush " << int(style);
        }
    }
}

}  // namespace
