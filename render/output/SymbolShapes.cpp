#include "SymbolShapes.h"

#include "DrawQRCode.h"
#include "MakeQRBitmap.h"

TSymbolShapes DrawSymbolShapes(const TModuleGrid& grid, const TSymbolStyle& style) {
    const TPictureSize size = QRPictureSize(style.DotSize, grid, style.CornerThickness);
    TShapeCanvas canvas;
    canvas.SetBrushColor(style.Background);
    canvas.SetPenColor(style.Foreground);
    // The same call as MakeQRBitmap's: the region kind keeps the runs apart from the bars.
    DrawQRCode(canvas, TRect{0, 0, size.Width, size.Height}, grid, style.CornerThickness, qdmRegion,
               true);
    return {size.Width, size.Height, canvas.TakeShapes()};
}
