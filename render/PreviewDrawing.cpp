/*
 * Paints a symbol into a rectangle in one of two ways. PreviewScale compares the area SymbolArea
 * gives with the grid; DrawQRCodePreview then either hands over to DrawQRCode or fills the
 * background, samples the grid pixel by pixel and adds the corner bars itself. Both use the same
 * area, so the choice and the drawing agree.
 */
#include "PreviewDrawing.h"

#include "DrawGeometry.h"
#include "ScopeExit.h"

namespace {

// The grid's module under the centre of pixel `index` of `pixels`, for `modules` modules.
int32_t ModuleAt(int64_t index, int64_t pixels, int32_t modules) {
    // Stays below modules because index < pixels: 10 modules on 4 pixels give modules 1, 3, 6 and
    // 8.
    return static_cast<int32_t>((2 * index + 1) * modules / (2 * pixels));
}

void DrawReduced(TCanvas& canvas, const TBox& area, const TModuleGrid& grid) {
    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    const int64_t w = area.Width();
    const int64_t h = area.Height();
    for (int64_t y = 0; y < h; ++y) {
        const int32_t row = ModuleAt(y, h, grid.Rows());
        int64_t runStart = -1;
        // Runs one step past the last pixel, where dark is false, so a run touching the right edge
        // is still painted.
        for (int64_t x = 0; x <= w; ++x) {
            const bool dark = x < w && grid.IsDark(row, ModuleAt(x, w, grid.Columns()));
            if (dark && runStart < 0) runStart = x;
            if (!dark && runStart >= 0) {
                const int64_t top = area.Top + y;
                canvas.FillRect(TBox{area.Left + runStart, top, area.Left + x, top + 1}.ToRect());
                runStart = -1;
            }
        }
    }
}

}  // namespace

TPreviewScale PreviewScale(const TRect& rect, int32_t rows, int32_t columns,
                           int32_t cornerThickness, bool proportional) {
    const TBox area = SymbolArea(rect, cornerThickness, proportional);
    return area.Width() >= columns && area.Height() >= rows ? TPreviewScale::WholeModules
                                                            : TPreviewScale::Reduced;
}

TPreviewScale DrawQRCodePreview(TCanvas& canvas, TRect rect, const TModuleGrid& grid,
                                int32_t cornerThickness, TQRDrawMode mode, bool proportional) {
    if (PreviewScale(rect, grid.Rows(), grid.Columns(), cornerThickness, proportional) ==
        TPreviewScale::WholeModules) {
        DrawQRCode(canvas, rect, grid, cornerThickness, mode, proportional);
        return TPreviewScale::WholeModules;
    }
    // Keeps the caller's brush before DrawReduced sets it to the pen colour, and also covers the
    // early return below.
    const TScopeExit restoreBrush(
        [&canvas, color = canvas.BrushColor(), style = canvas.BrushStyle()] {
            canvas.SetBrushColor(color);
            canvas.SetBrushStyle(style);
        });
    // Must come before DrawReduced, while the brush still has the background colour.
    canvas.FillRect(rect);
    const TBox area = SymbolArea(rect, cornerThickness, proportional);
    if (area.Width() <= 0 || area.Height() <= 0) return TPreviewScale::Reduced;
    DrawReduced(canvas, area, grid);
    if (cornerThickness > 0) DrawCornerBars(canvas, area, cornerThickness);
    return TPreviewScale::Reduced;
}
