/*
 * Draws a module grid the slow, direct way, giving a picture that another drawing can be compared
 * with pixel by pixel. DrawReference narrows one box step by step, from the target to the part the
 * symbol fills, then hands it to DrawStretched or DrawModules. Every pixel is written through
 * Paint, which does the clipping, so the boxes themselves may lie partly or wholly outside the
 * bitmap.
 */
#include "ReferenceDrawing.h"

#include <algorithm>

namespace {

// Sides are 64-bit because the difference of two extreme 32-bit sides would overflow. Right and
// Bottom are exclusive.
struct TBox {
    int64_t Left, Top, Right, Bottom;
    int64_t Width() const { return Right - Left; }
    int64_t Height() const { return Bottom - Top; }
};

void Paint(TRasterBitmap& bitmap, const TBox& box, TColor color) {
    const int64_t x0 = std::max<int64_t>(box.Left, 0);
    const int64_t x1 = std::min<int64_t>(box.Right, bitmap.Width());
    const int64_t y0 = std::max<int64_t>(box.Top, 0);
    const int64_t y1 = std::min<int64_t>(box.Bottom, bitmap.Height());
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x)
            bitmap.Pixels()[y * bitmap.Width() + x] = ColorToPixel(color);
}

void DrawStretched(TRasterBitmap& bitmap, const TBox& area, const TModuleGrid& grid,
                   const TReferenceColors& colors) {
    // An empty area would divide by zero below.
    if (area.Width() <= 0 || area.Height() <= 0) return;
    const int64_t x0 = std::max<int64_t>(area.Left, 0);
    const int64_t x1 = std::min<int64_t>(area.Right, bitmap.Width());
    const int64_t y0 = std::max<int64_t>(area.Top, 0);
    const int64_t y1 = std::min<int64_t>(area.Bottom, bitmap.Height());
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            // Each pixel picks its module by rounding down, so modules may differ in size: 3 rows
            // over 10 pixels get 4, 3 and 3.
            const auto row = static_cast<int32_t>((y - area.Top) * grid.Rows() / area.Height());
            const auto column =
                static_cast<int32_t>((x - area.Left) * grid.Columns() / area.Width());
            Paint(bitmap, {x, y, x + 1, y + 1},
                  grid.IsDark(row, column) ? colors.Dark : colors.Light);
        }
}

// The area shrinks to a whole number of modules, centred, the odd pixel off the right and
// bottom; returns it.
TBox DrawModules(TRasterBitmap& bitmap, const TBox& area, const TModuleGrid& grid, TColor dark) {
    // An area 47 wide with 21 columns gives modules 2 wide and starts 2 in, leaving 3 at the
    // right. With fewer pixels than modules the size is 0 and nothing is painted.
    const int64_t moduleWidth = area.Width() / grid.Columns();
    const int64_t moduleHeight = area.Height() / grid.Rows();
    const int64_t left = area.Left + area.Width() % grid.Columns() / 2;
    const int64_t top = area.Top + area.Height() % grid.Rows() / 2;
    for (int32_t r = 0; r < grid.Rows(); ++r)
        for (int32_t c = 0; c < grid.Columns(); ++c) {
            if (!grid.IsDark(r, c)) continue;
            const int64_t x = left + c * moduleWidth, y = top + r * moduleHeight;
            Paint(bitmap, {x, y, x + moduleWidth, y + moduleHeight}, dark);
        }
    return {left, top, left + moduleWidth * grid.Columns(), top + moduleHeight * grid.Rows()};
}

}  // namespace

void DrawReference(TRasterBitmap& bitmap, const TRect& target, const TModuleGrid& grid,
                   int32_t cornerThickness, TQRDrawMode mode, bool proportional,
                   const TReferenceColors& colors) {
    TBox area{target.Left, target.Top, target.Right, target.Bottom};
    if (colors.SolidBrush) Paint(bitmap, area, colors.Light);
    // The background is already painted; an empty grid would divide by zero later.
    if (grid.Rows() < 1 || grid.Columns() < 1) return;

    if (proportional) {
        const int64_t excess = area.Width() - area.Height();
        if (excess > 0) {
            area.Left += excess / 2;
            area.Right -= excess - excess / 2;
        } else if (excess < 0) {
            area.Top += -excess / 2;
            area.Bottom -= -excess - -excess / 2;
        }
    }
    const int64_t corner = std::max(cornerThickness, 0);
    area = {area.Left + corner, area.Top + corner, area.Right - corner, area.Bottom - corner};
    // Zero passes: the corner strips are still painted then.
    if (area.Width() < 0 || area.Height() < 0) return;

    if (mode == qdmBitmap)
        DrawStretched(bitmap, area, grid, colors);
    else
        area = DrawModules(bitmap, area, grid, colors.Dark);

    if (corner == 0) return;
    // For an area 0 to 20 both ways and corner 3, this covers x 20 to 23, y 10 to 20; the next
    // covers x 10 to 23, y 20 to 23.
    Paint(bitmap, {area.Right, area.Top + area.Height() / 2, area.Right + corner, area.Bottom},
          colors.Dark);
    Paint(bitmap,
          {area.Left + area.Width() / 2, area.Bottom, area.Right + corner, area.Bottom + corner},
          colors.Dark);
}
