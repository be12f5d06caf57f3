/*
 * Keeps region rectangles and bitmap colours in plain memory, so that a canvas supplies only the
 * painting.
 */
#include "CanvasParts.h"

#include <algorithm>

void TRectListRegion::Fill() {
    if (canvas_.BrushStyle() == bsClear) return;
    for (const TRect& r : rects_) paint_(r, canvas_.BrushColor());
}

TColorBitmap::TColorBitmap(int32_t width, int32_t height, bool monochrome)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      monochrome_(monochrome),
      colors_(static_cast<size_t>(width_) * static_cast<size_t>(height_), clBlack) {}

void TColorBitmap::SetPixel(int32_t x, int32_t y, TColor color) {
    // Without this check Index could address a pixel of another row or run past the vector.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (monochrome_) color = IsNearerWhite(color) ? clWhite : clBlack;
    colors_[Index(x, y)] = color & 0xFFFFFF;
}
