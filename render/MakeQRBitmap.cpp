#include "MakeQRBitmap.h"

#include <algorithm>

#include "DrawQRCode.h"
#include "RasterCanvas.h"

void MakeQRBitmap(TRasterBitmap& bitmap, int32_t dotSize, const TModuleGrid& grid,
                  TColor background, TColor foreground, int32_t cornerThickness) {
    // In 64 bits: the largest grid at the largest dot size is 37,700 pixels square, whose
    // byte count wraps 32 bits. SetSize refuses what it cannot hold.
    const int64_t margin = 2 * int64_t{std::max(cornerThickness, 0)};
    const int64_t width = int64_t{dotSize} * grid.Columns() + margin;
    const int64_t height = int64_t{dotSize} * grid.Rows() + margin;
    bitmap.SetSize(width, height);

    TRasterCanvas canvas(bitmap);
    canvas.SetBrushColor(background);
    canvas.SetPenColor(foreground);
    DrawQRCode(canvas, TRect{0, 0, bitmap.Width(), bitmap.Height()}, grid, cornerThickness,
               qdmRegion, true);
}

void MakeQRBitmap(TRasterBitmap& bitmap, int32_t dotSize, const TQRCodeGenerator& generator,
                  TColor background, TColor foreground, int32_t cornerThickness) {
    MakeQRBitmap(bitmap, dotSize, TGeneratorGrid(generator), background, foreground,
                 cornerThickness);
}
