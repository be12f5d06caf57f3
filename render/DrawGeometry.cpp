/*
 * Computes where the symbol sits in its target and paints the two bars beside it.
 */
#include "DrawGeometry.h"

TBox SymbolArea(const TRect& rect, int32_t cornerThickness, bool proportional) {
    TBox box{rect.Left, rect.Top, rect.Right, rect.Bottom};
    if (proportional) {
        const int64_t w = box.Width();
        const int64_t h = box.Height();
        if (w > h) {
            // The second side takes the odd pixel: 101 by 90 gives d = 11, with 5 off the left and
            // 6 off the right.
            const int64_t d = w - h;
            box.Left += d / 2;
            box.Right -= d - d / 2;
        } else if (h > w) {
            const int64_t d = h - w;
            box.Top += d / 2;
            box.Bottom -= d - d / 2;
        }
    }
    const int64_t corner = cornerThickness;
    if (corner > 0) {
        box.Left += corner;
        box.Top += corner;
        box.Right -= corner;
        box.Bottom -= corner;
    }
    return box;
}

void DrawCornerBars(TCanvas& canvas, const TBox& area, int64_t thickness) {
    // The brush stays changed on return; DrawQRCode puts it back.
    canvas.SetBrushColor(canvas.PenColor());
    canvas.SetBrushStyle(bsSolid);
    const int64_t w = area.Width();
    const int64_t h = area.Height();
    // This bar ends at area.Bottom and the next runs on past area.Right, so the corner square is
    // painted once.
    canvas.FillRect(
        TBox{area.Right, area.Top + h / 2, area.Right + thickness, area.Bottom}.ToRect());
    canvas.FillRect(
        TBox{area.Left + w / 2, area.Bottom, area.Right + thickness, area.Bottom + thickness}
            .ToRect());
}
