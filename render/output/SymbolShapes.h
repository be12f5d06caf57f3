#pragma once
// The symbol's picture as shapes: exactly what MakeQRBitmap paints (dot size, quiet zone,
// corner bars, colours), but as a few coloured rectangles instead of pixels, so a picture of
// any size costs memory in proportion to its runs of dark modules only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "ModuleGrid.h"
#include "ShapeCanvas.h"

// How a saved or copied picture looks.
struct TSymbolStyle {
    int32_t DotSize = 10;
    TColor Background = clWhite;
    TColor Foreground = clBlack;
    int32_t CornerThickness = 0;
};

struct TSymbolShapes {
    int32_t Width = 0;
    int32_t Height = 0;
    // In drawing order: the background, the dark modules' runs, the corner bars.
    std::vector<TShape> Shapes;
};

// Raises EPictureTooLarge when a side does not fit 32 bits.
TSymbolShapes DrawSymbolShapes(const TModuleGrid& grid, const TSymbolStyle& style);

// Where a writer's bytes go; raises when they cannot be taken.
using TByteSink = std::function<void(const void* data, size_t size)>;
