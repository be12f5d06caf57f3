#pragma once
// A plain drawing of a module grid to compare DrawQRCode with: the same geometry worked out
// in 64-bit arithmetic, each dark module painted on its own, and the stretched bitmap kind
// sampled pixel by pixel. Paints into the bitmap, clipped to it.

#include <cstdint>

#include "Canvas.h"
#include "DrawQRCode.h"
#include "ModuleGrid.h"
#include "RasterBitmap.h"

struct TReferenceColors {
    TColor Light;     // the canvas's brush colour
    TColor Dark;      // its pen colour
    bool SolidBrush;  // whether the first fill of the whole target paints
};

void DrawReference(TRasterBitmap& bitmap, const TRect& target, const TModuleGrid& grid,
                   int32_t cornerThickness, TQRDrawMode mode, bool proportional,
                   const TReferenceColors& colors);
