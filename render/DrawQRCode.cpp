/*
 * Paints the background with the caller's brush, then the symbol, then the corner bars. SymbolArea
 * gives the box, and one of two helpers fills it, either by stretching a bitmap of one pixel per
 * module or by painting runs of modules in whole pixels. The run drawing and the bars switch the
 * brush to the pen colour, so the background has to come first, and a scope guard restores the
 * brush at the end.
 */
#include "DrawQRCode.h"

#include <memory>

#include "DrawGeometry.h"
#include "ScopeExit.h"

namespace {

// Leaves all scaling to StretchDraw, so the box keeps its full size and modules may differ in size
// where it is no multiple of the grid.
void DrawBitmapKind(TCanvas& canvas, const TBox& box, const TModuleGrid& grid) {
    const TColor light = canvas.BrushColor();
    const TColor dark = canvas.PenColor();
    // Pure white on black needs one bit per pixel only.
    const bool monochrome = light == clWhite && canvas.BrushStyle() == bsSolid && dark == clBlack &&
                            canvas.PenMode() == pmCopy;
    const std::unique_ptr<TCanvasBitmap> bitmap =
        canvas.CreateBitmap(grid.Columns(), grid.Rows(), monochrome);
    for (int32_t r = 0; r < grid.Rows(); ++r)
        for (int32_t c = 0; c < grid.Columns(); ++c)
            bitmap->SetPixel(c, r, grid.IsDark(r, c) ? dark : light);
    if (bitmap->Width() > 0 && bitmap->Height() > 0 && box.Width() > 0 && box.Height() > 0)
        bitmap->StretchDraw(box.ToRect());
}

// Shrinks box to a whole multiple of the grid, centred, and paints every maximal horizontal
// run of dark modules, as rectangles or as one region.
void DrawVectorKind(TCanvas& canvas, TBox& box, const TModuleGrid& grid, TQRDrawMode mode) {
    // For example, 110 pixels for 21 columns leave rw = 5: 2 come off the left and 3 off the
    // right, the box becomes 105 wide and mw is 5. With fewer pixels than columns mw is 0 and each
    // run is empty.
    const int64_t w = box.Width();
    const int64_t h = box.Height();
    const int64_t rw = w % grid.Columns();
    const int64_t rh = h % grid.Rows();
    box.Left += rw / 2;
    box.Right -= rw / 2 + (rw & 1);
    box.Top += rh / 2;
    box.Bottom -= rh / 2 + (rh & 1);
    const int64_t mw = w / grid.Columns();
    const int64_t mh = h / grid.Rows();

    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    std::unique_ptr<TCanvasRegion> region;
    const auto emit = [&](const TBox& run) {
        // Skips the empty runs that arise when a light module starts a row or follows another
        // light one.
        if (run.Right <= run.Left) return;
        if (mode == qdmRectangles)
            canvas.FillRect(run.ToRect());
        else if (!region)
            region = canvas.CreateRectRegion(run.ToRect());
        else
            region->Unite(run.ToRect());
    };

    TBox cell{box.Left, box.Top, box.Left + mw, box.Top + mh};
    for (int32_t r = 0; r < grid.Rows(); ++r) {
        TBox run{cell.Left, cell.Top, cell.Left, cell.Bottom};
        for (int32_t c = 0; c < grid.Columns(); ++c) {
            if (grid.IsDark(r, c)) {
                run.Right = cell.Right;
            } else {
                emit(run);
                // The next run starts empty, just after the light module.
                run = TBox{cell.Right, cell.Top, cell.Right, cell.Bottom};
            }
            cell.Left += mw;
            cell.Right += mw;
        }
        // Closes a run that reaches the right edge, where no light module ends it.
        emit(run);
        cell = TBox{box.Left, cell.Top + mh, box.Left + mw, cell.Bottom + mh};
    }
    if (region) region->Fill();
}

}  // namespace

void DrawQRCode(TCanvas& canvas, TRect rect, const TModuleGrid& grid, int32_t cornerThickness,
                TQRDrawMode mode, bool proportional) {
    // The brush is put back as the caller left it, also when a step raises.
    const TScopeExit restoreBrush(
        [&canvas, color = canvas.BrushColor(), style = canvas.BrushStyle()] {
            canvas.SetBrushColor(color);
            canvas.SetBrushStyle(style);
        });
    canvas.FillRect(rect);
    if (grid.Rows() < 1 || grid.Columns() < 1) return;

    TBox box = SymbolArea(rect, cornerThickness, proportional);
    const int64_t corner = cornerThickness;
    // A margin wider than the target leaves no room: anything drawn now would land outside it.
    if (box.Width() < 0 || box.Height() < 0) return;

    if (mode == qdmBitmap)
        DrawBitmapKind(canvas, box, grid);
    else
        DrawVectorKind(canvas, box, grid, mode);

    // DrawVectorKind may have shrunk box by now, so the bars adjoin the symbol as drawn.
    if (corner > 0) DrawCornerBars(canvas, box, corner);
}

void DrawQRCode(TCanvas& canvas, TRect rect, const TQRCodeGenerator& generator,
                int32_t cornerThickness, TQRDrawMode mode, bool proportional) {
    DrawQRCode(canvas, rect, TGeneratorGrid(generator), cornerThickness, mode, proportional);
}
