#pragma once
// Renders the generator's grid into a bitmap at an exact size: dotSize pixels per module,
// plus a margin of cornerThickness pixels on every side for the corner bars.

#include <cstdint>

#include "Canvas.h"
#include "ModuleGrid.h"
#include "QRCodeGenerator.h"
#include "RasterBitmap.h"

// The size of every saved or copied picture of the grid: dotSize × Columns + 2 × cornerThickness
// by dotSize × Rows + 2 × cornerThickness pixels (a negative thickness counts as none, a
// negative side as 0). Raises EPictureTooLarge when a side does not fit 32 bits.
struct TPictureSize {
    int32_t Width = 0;
    int32_t Height = 0;
};
TPictureSize QRPictureSize(int32_t dotSize, const TModuleGrid& grid, int32_t cornerThickness);

// The bitmap is resized to dotSize × Columns + 2 × cornerThickness by dotSize × Rows +
// 2 × cornerThickness pixels (a negative thickness counts as none). Raises EPictureTooLarge
// when those pixels cannot be held; the bitmap is unchanged then.
void MakeQRBitmap(TRasterBitmap& bitmap, int32_t dotSize, const TModuleGrid& grid,
                  TColor background, TColor foreground, int32_t cornerThickness);
void MakeQRBitmap(TRasterBitmap& bitmap, int32_t dotSize, const TQRCodeGenerator& generator,
                  TColor background, TColor foreground, int32_t cornerThickness);
