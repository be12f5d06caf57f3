#include "DrawQRCode.h"

#include <memory>

#include "ScopeExit.h"

namespace {

// The drawing's geometry in 64 bits: a rectangle of int32 coordinates can be 2^32 wide, and a
// corner margin near 2^31 moves its sides past the int32 range. Every rectangle handed to the
// canvas lies inside the target again, so it fits a TRect.
struct TBox {
    int64_t Left, Top, Right, Bottom;
    int64_t Width() const { return Right - Left; }
    int64_t Height() const { return Bottom - Top; }
    TRect ToRect() const {
        return TRect{static_cast<int32_t>(Left), static_cast<int32_t>(Top),
                     static_cast<int32_t>(Right), static_cast<int32_t>(Bottom)};
    }
};

// A centred square of side min(width, height); an odd excess pixel comes off the right or
// bottom side.
void FitSquare(TBox& box) {
    const int64_t w = box.Width();
    const int64_t h = box.Height();
    if (w > h) {
        const int64_t d = w - h;
        box.Left += d / 2;
        box.Right -= d - d / 2;
    } else if (h > w) {
        const int64_t d = h - w;
        box.Top += d / 2;
        box.Bottom -= d - d / 2;
    }
}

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
                run = TBox{cell.Right, cell.Top, cell.Right, cell.Bottom};
            }
            cell.Left += mw;
            cell.Right += mw;
        }
        emit(run);
        cell = TBox{box.Left, cell.Top + mh, box.Left + mw, cell.Bottom + mh};
    }
    if (region) region->Fill();
}

// The lower half of the right edge and the right half of the bottom edge, just outside the
// symbol's area, meeting in the corner.
void DrawCornerBars(TCanvas& canvas, const TBox& area, int64_t thickness) {
    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    const int64_t w = area.Width();
    const int64_t h = area.Height();
    canvas.FillRect(
        TBox{area.Right, area.Top + h / 2, area.Right + thickness, area.Bottom}.ToRect());
    canvas.FillRect(
        TBox{area.Left + w / 2, area.Bottom, area.Right + thickness, area.Bottom + thickness}
            .ToRect());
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

    TBox box{rect.Left, rect.Top, rect.Right, rect.Bottom};
    if (proportional) FitSquare(box);
    const int64_t corner = cornerThickness;
    if (corner > 0) {
        box.Left += corner;
        box.Top += corner;
        box.Right -= corner;
        box.Bottom -= corner;
    }
    // A margin wider than the target leaves no room: anything drawn now would land outside it.
    if (box.Width() < 0 || box.Height() < 0) return;

    if (mode == qdmBitmap)
        DrawBitmapKind(canvas, box, grid);
    else
        DrawVectorKind(canvas, box, grid, mode);

    if (corner > 0) DrawCornerBars(canvas, box, corner);
}

void DrawQRCode(TCanvas& canvas, TRect rect, const TQRCodeGenerator& generator,
                int32_t cornerThickness, TQRDrawMode mode, bool proportional) {
    DrawQRCode(canvas, rect, TGeneratorGrid(generator), cornerThickness, mode, proportional);
}
