#pragma once
// A read-only view of 32-bit pixels (bytes blue, green, red, unused), row by row from the top.
// Stride is the distance in bytes from one row to the next one below it; it is negative for
// bitmaps stored bottom-up.

#include <cstddef>
#include <cstdint>

struct TPixelView {
    int32_t Width = 0;
    int32_t Height = 0;
    const uint8_t* TopRow = nullptr;
    ptrdiff_t Stride = 0;

    const uint8_t* Row(int32_t y) const { return TopRow + static_cast<ptrdiff_t>(y) * Stride; }
};
