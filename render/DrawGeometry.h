#pragma once
// The geometry the symbol drawings share: the target's rectangle in 64 bits, the centred
// square of a proportional fit, the corner margin, and the two corner bars.

#include <cstdint>

#include "Canvas.h"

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

// Where the symbol goes inside rect: the centred square of a proportional fit (an odd excess
// pixel off the right or bottom side), less the corner margin on every side. Negative when
// the margin is wider than the target.
TBox SymbolArea(const TRect& rect, int32_t cornerThickness, bool proportional);

// The lower half of the right edge and the right half of the bottom edge, just outside the
// symbol's area, meeting in the corner, in the pen colour.
void DrawCornerBars(TCanvas& canvas, const TBox& area, int64_t thickness);
