// Draws any module grid with any rectangle, drawing kind, fit, colours, corner thickness and
// dot size: through DrawQRCode onto a small raster canvas, through MakeQRBitmap, and sizes the
// bitmap directly. Nothing may be painted outside the target, the picture must equal the
// plain reference drawing, and a size the bitmap cannot hold must raise EPictureTooLarge and
// leave it as it was.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "DrawQRCode.h"
#include "FuzzInput.h"
#include "FuzzSymbol.h"
#include "MakeQRBitmap.h"
#include "RasterBitmap.h"
#include "RasterCanvas.h"
#include "ReferenceDrawing.h"
#include "RenderErrors.h"

namespace {

constexpr uint32_t kUntouched = 0x5A5A5A;  // what the canvas holds before the drawing

void Fill(TRasterBitmap& bitmap, uint32_t pixel) {
    for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i)
        bitmap.Pixels()[i] = pixel;
}

bool SamePixels(const TRasterBitmap& a, const TRasterBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

void FuzzDrawQRCode(FuzzedDataProvider& in) {
    const TFuzzGrid grid(in);
    TRect target;
    target.Left = EdgyInteger<int32_t>(in, -20, 100);
    target.Top = EdgyInteger<int32_t>(in, -20, 100);
    target.Right = EdgyInteger<int32_t>(in, -20, 100);
    target.Bottom = EdgyInteger<int32_t>(in, -20, 100);
    const int32_t corner = EdgyInteger<int32_t>(in, -3, 40);
    const auto mode = static_cast<TQRDrawMode>(in.ConsumeIntegralInRange<int>(0, 2));
    const bool proportional = in.ConsumeBool();
    const TColor light = SymbolColor(in), dark = SymbolColor(in);
    const TBrushStyle style = in.ConsumeBool() ? bsSolid : bsClear;
    const auto penMode = static_cast<TPenMode>(in.ConsumeIntegralInRange<int>(0, pmNotXor));

    TRasterBitmap actual, expected;
    const int32_t width = in.ConsumeIntegralInRange<int32_t>(1, 80);
    const int32_t height = in.ConsumeIntegralInRange<int32_t>(1, 80);
    actual.SetSize(width, height);
    expected.SetSize(width, height);
    Fill(actual, kUntouched);
    Fill(expected, kUntouched);

    TRasterCanvas canvas(actual);
    canvas.SetBrushColor(light);
    canvas.SetBrushStyle(style);
    canvas.SetPenColor(dark);
    canvas.SetPenMode(penMode);
    DrawQRCode(canvas, target, grid, corner, mode, proportional);
    FUZZ_CHECK(canvas.BrushColor() == light && canvas.BrushStyle() == style);
    FUZZ_CHECK(canvas.PenColor() == dark && canvas.PenMode() == penMode);

    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool inside =
                x >= target.Left && x < target.Right && y >= target.Top && y < target.Bottom;
            if (!inside) FUZZ_CHECK(actual.Pixel(x, y) == kUntouched);
        }
    DrawReference(expected, target, grid, corner, mode, proportional,
                  {light, dark, style == bsSolid});
    FUZZ_CHECK(SamePixels(actual, expected));
}

// What SetSize must do with a size: hold it, or refuse it when a side passes 32 bits or the
// pixels (an empty side counted as one) pass the limit.
bool Holds(int64_t width, int64_t height, uint64_t maxBytes) {
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    if (width > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max())
        return false;
    const uint64_t pixels = static_cast<uint64_t>(std::max<int64_t>(width, 1)) *
                            static_cast<uint64_t>(std::max<int64_t>(height, 1));
    return pixels * 4 <= maxBytes;
}

struct TBitmapState {
    int32_t Width, Height;
    std::vector<uint32_t> Pixels;
    explicit TBitmapState(const TRasterBitmap& b) : Width(b.Width()), Height(b.Height()) {
        if (b.Pixels()) Pixels.assign(b.Pixels(), b.Pixels() + int64_t{Width} * Height);
    }
    bool operator==(const TBitmapState&) const = default;
};

// Runs resize, which asks for width × height (negative sides counting as 0): the bitmap must
// then have that size, or have refused it with EPictureTooLarge exactly when it cannot hold
// it, and be unchanged. Returns whether it took the size.
template <typename Resize>
bool SizedAsAsked(TRasterBitmap& bitmap, int64_t width, int64_t height, uint64_t maxBytes,
                  Resize resize) {
    const TBitmapState before(bitmap);
    try {
        resize();
    } catch (const EPictureTooLarge&) {
        FUZZ_CHECK(!Holds(width, height, maxBytes));
        FUZZ_CHECK(TBitmapState(bitmap) == before);
        return false;
    }
    FUZZ_CHECK(Holds(width, height, maxBytes));
    FUZZ_CHECK(bitmap.Width() == std::max<int64_t>(width, 0));
    FUZZ_CHECK(bitmap.Height() == std::max<int64_t>(height, 0));
    FUZZ_CHECK(bitmap.Stride() == int64_t{bitmap.Width()} * 4);
    FUZZ_CHECK((bitmap.Pixels() != nullptr) == (int64_t{bitmap.Width()} * bitmap.Height() > 0));
    return true;
}

void FuzzMakeQRBitmap(FuzzedDataProvider& in) {
    const TFuzzGrid grid(in);
    const int32_t dotSize = EdgyInteger<int32_t>(in, -2, 12);
    const int32_t corner = EdgyInteger<int32_t>(in, -3, 20);
    const TColor background = SymbolColor(in), foreground = SymbolColor(in);
    const uint64_t maxBytes = 1 << 18;

    TRasterBitmap bitmap(maxBytes);
    bitmap.SetSize(3, 2);
    for (uint32_t i = 0; i < 6; ++i) bitmap.Pixels()[i] = i * 0x010203;
    const int64_t margin = 2 * int64_t{std::max(corner, 0)};
    const int64_t width = int64_t{dotSize} * grid.Columns() + margin;
    const int64_t height = int64_t{dotSize} * grid.Rows() + margin;
    if (!SizedAsAsked(bitmap, width, height, maxBytes,
                      [&] { MakeQRBitmap(bitmap, dotSize, grid, background, foreground, corner); }))
        return;
    TRasterBitmap expected(maxBytes);
    expected.SetSize(bitmap.Width(), bitmap.Height());
    DrawReference(expected, TRect{0, 0, bitmap.Width(), bitmap.Height()}, grid, corner, qdmRegion,
                  true, {background, foreground, true});
    FUZZ_CHECK(SamePixels(bitmap, expected));
}

void FuzzSetSize(FuzzedDataProvider& in) {
    const uint64_t maxBytes = uint64_t{1} << in.ConsumeIntegralInRange(0, 20);
    TRasterBitmap bitmap(maxBytes);
    for (int step = 0; step < 4 && in.remaining_bytes() > 0; ++step) {
        const int64_t width = EdgyInteger<int64_t>(in, -3, 300);
        const int64_t height = EdgyInteger<int64_t>(in, -3, 300);
        if (!SizedAsAsked(bitmap, width, height, maxBytes, [&] { bitmap.SetSize(width, height); }))
            continue;
        // New pixels are black.
        for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i)
            FUZZ_CHECK(bitmap.Pixels()[i] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            FuzzDrawQRCode(in);
            break;
        case 1:
            FuzzMakeQRBitmap(in);
            break;
        default:
            FuzzSetSize(in);
            break;
    }
    return 0;
}
