/*
 * Builds the expected picture for a drawing test and compares it with the drawn one. ModuleRects
 * turns a grid into rectangles, a caller may add others to the list, PaintExpected paints them,
 * and SamePixels returns a gtest result that carries its own failure text.
 */
#include "ImageCompare.h"

#include <sstream>

#include "RasterCanvas.h"

void PaintExpected(TRasterBitmap& bitmap, int32_t width, int32_t height, TColor background,
                   TColor foreground, const std::vector<TRect>& dark) {
    bitmap.SetSize(width, height);
    TRasterCanvas canvas(bitmap);
    // The background covers the whole bitmap first, because the rectangles are painted over it.
    canvas.Paint(TRect{0, 0, width, height}, background);
    for (const TRect& r : dark) canvas.Paint(r, foreground);
}

std::vector<TRect> ModuleRects(const TModuleGrid& grid, int32_t left, int32_t top, int32_t mw,
                               int32_t mh) {
    // Each right edge is the next module's left edge: with left 2 and mw 10, column 1 spans 12 to
    // 22.
    std::vector<TRect> rects;
    for (int32_t r = 0; r < grid.Rows(); ++r)
        for (int32_t c = 0; c < grid.Columns(); ++c)
            if (grid.IsDark(r, c))
                rects.push_back(
                    TRect{left + c * mw, top + r * mh, left + (c + 1) * mw, top + (r + 1) * mh});
    return rects;
}

testing::AssertionResult SamePixels(const TRasterBitmap& actual, const TRasterBitmap& expected) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return testing::AssertionFailure()
               << "size " << actual.Width() << "x" << actual.Height() << ", expected "
               << expected.Width() << "x" << expected.Height();
    int64_t differences = 0;
    int32_t firstX = -1, firstY = -1;
    // Only the low 24 bits count; a differing top byte is no difference.
    for (int32_t y = 0; y < actual.Height(); ++y)
        for (int32_t x = 0; x < actual.Width(); ++x)
            if ((actual.Pixel(x, y) & 0xFFFFFF) != (expected.Pixel(x, y) & 0xFFFFFF)) {
                if (differences++ == 0) firstX = x, firstY = y;
            }
    if (differences == 0) return testing::AssertionSuccess();
    // A separate stream keeps std::hex away from the decimal count and coordinates.
    std::ostringstream first;
    first << std::hex << (actual.Pixel(firstX, firstY) & 0xFFFFFF) << " instead of "
          << (expected.Pixel(firstX, firstY) & 0xFFFFFF);
    return testing::AssertionFailure() << differences << " pixels differ, the first at (" << firstX
                                       << ", " << firstY << "): " << first.str();
}
