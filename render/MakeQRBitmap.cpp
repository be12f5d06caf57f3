#include "MakeQRBitmap.h"

#include <algorithm>
#include <cstdint>

#include "DrawQRCode.h"
#include "RasterCanvas.h"
#include "RenderErrors.h"

TPictureSize QRPictureSize(int32_t dotSize, const TModuleGrid& grid, int32_t cornerThickness) {
    const int64_t margin = 2 * int64_t{std::max(cornerThickness, 0)};
    // A negative side (a negative dot size) is an empty picture; cut to 32 bits it could
    // come out as any size.
    const int64_t width = std::max<int64_t>(int64_t{dotSize} * grid.Columns() + margin, 0);
    const int64_t height = std::max<int64_t>(int64_t{dotSize} * grid.Rows() + margin, 0);
    if (width > INT32_MAX || height > INT32_MAX) throw EPictureTooLarge(width, height);
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void MakeQRBitmap(TRasterBitmap& bitmap, int32_t dotSize, const TModuleGrid& grid,
                  TColor background, TColor foreground, int32_t cornerThickness) {
    // The largest grid at the largest dot size is 37,700 pixels square, whose byte count wraps
    // 32 bits: SetSize counts in 64 bits and refuses what it cannot hold.
    const TPictureSize size = QRPictureSize(dotSize, grid, cornerThickness);
    bitmap.SetSize(size.Width, size.Height);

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
