#include "DrawQRCode.h"

#include <memory>

#include "ScopeExit.h"

namespace {

// A centred square of side min(width, height); an odd excess pixel comes off the right or
// bottom side.
void FitSquare(TRect& rect) {
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    if (w > h) {
        const int32_t d = w - h;
        rect.Left += d / 2;
        rect.Right -= d - d / 2;
    } else if (h > w) {
        const int32_t d = h - w;
        rect.Top += d / 2;
        rect.Bottom -= d - d / 2;
    }
}

void DrawBitmapKind(TCanvas& canvas, const TRect& rect, const TModuleGrid& grid) {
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
    if (bitmap->Width() > 0 && bitmap->Height() > 0 && rect.Width() > 0 && rect.Height() > 0)
        bitmap->StretchDraw(rect);
}

// Shrinks rect to a whole multiple of the grid, centred, and paints every maximal horizontal
// run of dark modules, as rectangles or as one region.
void DrawVectorKind(TCanvas& canvas, TRect& rect, const TModuleGrid& grid, TQRDrawMode mode) {
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    const int32_t rw = w % grid.Columns();
    const int32_t rh = h % grid.Rows();
    rect.Left += rw / 2;
    rect.Right -= rw / 2 + (rw & 1);
    rect.Top += rh / 2;
    rect.Bottom -= rh / 2 + (rh & 1);
    const int32_t mw = w / grid.Columns();
    const int32_t mh = h / grid.Rows();

    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    std::unique_ptr<TCanvasRegion> region;
    const auto emit = [&](const TRect& run) {
        if (run.Right <= run.Left) return;
        if (mode == qdmRectangles)
            canvas.FillRect(run);
        else if (!region)
            region = canvas.CreateRectRegion(run);
        else
            region->Unite(run);
    };

    TRect cell{rect.Left, rect.Top, rect.Left + mw, rect.Top + mh};
    for (int32_t r = 0; r < grid.Rows(); ++r) {
        TRect run{cell.Left, cell.Top, cell.Left, cell.Bottom};
        for (int32_t c = 0; c < grid.Columns(); ++c) {
            if (grid.IsDark(r, c)) {
                run.Right = cell.Right;
            } else {
                emit(run);
                run = TRect{cell.Right, cell.Top, cell.Right, cell.Bottom};
            }
            cell.Left += mw;
            cell.Right += mw;
        }
        emit(run);
        cell = TRect{rect.Left, cell.Top + mh, rect.Left + mw, cell.Bottom + mh};
    }
    if (region) region->Fill();
}

// The lower half of the right edge and the right half of the bottom edge, just outside the
// symbol's area, meeting in the corner.
void DrawCornerBars(TCanvas& canvas, const TRect& area, int32_t thickness) {
    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    const int32_t w = area.Width();
    const int32_t h = area.Height();
    canvas.FillRect(TRect{area.Right, area.Top + h / 2, area.Right + thickness, area.Bottom});
    canvas.FillRect(
        TRect{area.Left + w / 2, area.Bottom, area.Right + thickness, area.Bottom + thickness});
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

    if (proportional) FitSquare(rect);
    if (cornerThickness > 0) {
        rect.Left += cornerThickness;
        rect.Top += cornerThickness;
        rect.Right -= cornerThickness;
        rect.Bottom -= cornerThickness;
    }
    // A margin wider than the target leaves no room: anything drawn now would land outside it.
    if (rect.Width() < 0 || rect.Height() < 0) return;

    if (mode == qdmBitmap)
        DrawBitmapKind(canvas, rect, grid);
    else
        DrawVectorKind(canvas, rect, grid, mode);

    if (cornerThickness > 0) DrawCornerBars(canvas, rect, cornerThickness);
}

void DrawQRCode(TCanvas& canvas, TRect rect, const TQRCodeGenerator& generator,
                int32_t cornerThickness, TQRDrawMode mode, bool proportional) {
    DrawQRCode(canvas, rect, TGeneratorGrid(generator), cornerThickness, mode, proportional);
}
