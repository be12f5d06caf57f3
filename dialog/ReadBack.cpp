#include "ReadBack.h"

#include <algorithm>

#include "CodePageText.h"
#include "DrawQRCode.h"
#include "PayloadText.h"
#include "QrReader.h"
#include "RasterCanvas.h"

namespace {

// Two pixels a module read as reliably as larger ones and keep a version-40 check to a few
// milliseconds.
constexpr int32_t kReadBackDotSize = 2;

}  // namespace

bool SymbolReadsBack(const TQRCodeGenerator& generator, const TQrChoices& choices) {
    if (generator.Columns() == 0) return true;  // nothing encoded, nothing to check
    const int32_t dotSize = std::min(choices.DotSize, kReadBackDotSize);
    // The corner bars keep their share of the picture.
    const int32_t corner =
        choices.CornerThickness > 0
            ? std::max(1, choices.CornerThickness * dotSize / std::max(choices.DotSize, 1))
            : 0;
    const int32_t side = generator.Columns() * dotSize + 2 * corner;
    TRasterBitmap bitmap;
    bitmap.SetSize(side, side);
    TRasterCanvas canvas(bitmap);
    canvas.SetBrushColor(choices.Background);
    canvas.SetPenColor(choices.Foreground);
    DrawQRCode(canvas, TRect{0, 0, side, side}, generator, corner, choices.DrawingKind, true);

    const std::vector<TReadSymbol> symbols = ReadQRCodes(GreyOfBgra(
        reinterpret_cast<const uint8_t*>(bitmap.Pixels()), side, side, bitmap.Stride(), false));
    if (symbols.size() != 1) return false;
    // The encoded text of URL encoding is the percent-encoded one: compared as it stands.
    return PayloadText(symbols[0].Segments, DecodeCodePage) == generator.EncodedText();
}
