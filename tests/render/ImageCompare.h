#pragma once
// Pixel-exact expectations on bitmaps.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "Canvas.h"
#include "ModuleGrid.h"
#include "RasterBitmap.h"

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

// A width × height picture in the background colour with the rectangles in the foreground.
void PaintExpected(TRasterBitmap& bitmap, int32_t width, int32_t height, TColor background,
                   TColor foreground, const std::vector<TRect>& dark);

// The rectangle of every dark module, modules of mw × mh pixels starting at (left, top).
std::vector<TRect> ModuleRects(const TModuleGrid& grid, int32_t left, int32_t top, int32_t mw,
                               int32_t mh);

// Same size and same colour in every pixel; otherwise names the first difference and the count.
testing::AssertionResult SamePixels(const TRasterBitmap& actual, const TRasterBitmap& expected);
