/*
 * Records drawing as a list of coloured rectangles. Fills, filled regions and stretched bitmaps
 * all pass through Add, which drops empty rectangles and appends the rest, so list order is
 * drawing order. The kind tells which of the three a shape came from.
 */
#include "ShapeCanvas.h"

#include "CanvasParts.h"

namespace {

// Stretched like the raster canvas's bitmap, nearest neighbour: target pixel i of n takes
// source pixel i * size / n, so source pixel s covers the target pixels from
// ceil(s * n / size) up to ceil((s + 1) * n / size).
class TShapeBitmap final : public TColorBitmap {
public:
    TShapeBitmap(TShapeCanvas& canvas, int32_t width, int32_t height, bool monochrome)
        : TColorBitmap(width, height, monochrome), canvas_(canvas) {}

    void StretchDraw(const TRect& target) const override {
        const int32_t w = Width(), h = Height();
        if (target.Width() <= 0 || target.Height() <= 0 || w == 0 || h == 0) return;
        for (int32_t y = 0; y < h; ++y) {
            // Each block ends where the next one starts, so the blocks leave no gaps and do not
            // overlap.
            const int32_t top = target.Top + Start(y, target.Height(), h);
            const int32_t bottom = target.Top + Start(y + 1, target.Height(), h);
            for (int32_t x = 0; x < w; ++x) {
                const int32_t left = target.Left + Start(x, target.Width(), w);
                const int32_t right = target.Left + Start(x + 1, target.Width(), w);
                // When the target is smaller than the source, some blocks are empty and Add drops
                // them.
                canvas_.Add({left, top, right, bottom}, Color(x, y), TShape::skPixel);
            }
        }
    }

private:
    static int32_t Start(int32_t source, int32_t targetSize, int32_t sourceSize) {
        // Adding sourceSize - 1 rounds the division up: 3 source pixels on 7 start at 0, 3 and 5,
        // and the last ends at 7.
        return static_cast<int32_t>((int64_t{source} * targetSize + sourceSize - 1) / sourceSize);
    }

    TShapeCanvas& canvas_;
};

}  // namespace

void TShapeCanvas::Add(const TRect& rect, TColor color, TShape::TKind kind) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    // Clears the top byte, so shapes with the same red, green and blue compare equal when the PNG
    // palette is built.
    shapes_.push_back({rect, color & 0xFFFFFF, kind});
}

void TShapeCanvas::FillRect(const TRect& rect) {
    if (BrushStyle() == bsClear) return;
    Add(rect, BrushColor(), TShape::skFill);
}

std::unique_ptr<TCanvasRegion> TShapeCanvas::CreateRectRegion(const TRect& rect) {
    return std::make_unique<TRectListRegion>(
        *this, rect, [this](const TRect& r, TColor color) { Add(r, color, TShape::skRegion); });
}

std::unique_ptr<TCanvasBitmap> TShapeCanvas::CreateBitmap(int32_t width, int32_t height,
                                                          bool monochrome) {
    return std::make_unique<TShapeBitmap>(*this, width, height, monochrome);
}
