#pragma once
// Whether a symbol drawn in two colours with a given quiet zone is easy for readers to
// scan: the contrast between the colours (relative luminance as web accessibility rules
// define it), which of them is darker, and the width of the light border.

#include <cstdint>
#include <string>

#include "Canvas.h"

// The colour's relative luminance: 0 for black, 1 for white.
double RelativeLuminance(TColor color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(TColor a, TColor b);

// The first readability problem of a symbol with these colours and quiet zone, as the text a
// user is shown; empty when there is none.
std::u16string ReadabilityWarning(TColor background, TColor foreground, int32_t quietZone);
