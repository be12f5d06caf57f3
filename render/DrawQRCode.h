#pragma once
// Paints a module grid into a rectangle of a canvas. The light colour is the canvas's brush
// colour and the dark colour its pen colour, both set by the caller; on return the brush is
// as it was on entry and the pen was never touched.

#include <cstdint>

#include "Canvas.h"
#include "ModuleGrid.h"
#include "QRCodeGenerator.h"

// How the symbol is drawn.
enum TQRDrawMode : uint8_t {
    qdmBitmap = 0,      // one pixel per module, stretched onto the rectangle
    qdmRectangles = 1,  // one filled rectangle per horizontal run of dark modules
    qdmRegion = 2,      // one region made of those runs, filled once
};

// cornerThickness > 0 keeps a margin of that many pixels on every side and draws two bars in
// it at the bottom-right; proportional fits the symbol into a centred square, otherwise it
// stretches to the whole rectangle. A grid without modules leaves only the background.
void DrawQRCode(TCanvas& canvas, TRect rect, const TModuleGrid& grid, int32_t cornerThickness,
                TQRDrawMode mode, bool proportional);
void DrawQRCode(TCanvas& canvas, TRect rect, const TQRCodeGenerator& generator,
                int32_t cornerThickness, TQRDrawMode mode, bool proportional);
