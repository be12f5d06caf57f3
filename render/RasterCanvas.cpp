/*
 * Draws straight into the pixels of a TRasterBitmap. Plain fills and filled regions both end in
 * Paint, while small bitmaps are stretched by their own StretchDraw. Each path first cuts its
 * target to the bitmap and returns if nothing is left, so an empty bitmap, whose Pixels() is null,
 * is never written to.
 */
#include "RasterCanvas.h"

#include <algorithm>
#include <vector>

#include "CanvasParts.h"

namespace {

// Keeps a reference to the canvas that created it, so it must not be drawn after that canvas is
// gone.
class TRasterSmallBitmap final : public TColorBitmap {
public:
    TRasterSmallBitmap(TRasterCanvas& canvas, int32_t width, int32_t height, bool monochrome)
        : TColorBitmap(width, height, monochrome), canvas_(canvas) {}

    // Nearest neighbour: target pixel i of n takes source pixel i * size / n.
    void StretchDraw(const TRect& target) const override {
        // In 64 bits: a target may span more than the int32 range.
        const int64_t tw = int64_t{target.Right} - target.Left;
        const int64_t th = int64_t{target.Bottom} - target.Top;
        const int32_t width = Width(), height = Height();
        if (tw <= 0 || th <= 0 || width == 0 || height == 0) return;
        TRasterBitmap& bitmap = canvas_.Bitmap();
        const int32_t x0 = std::max(target.Left, 0);
        const int32_t x1 = std::min(target.Right, bitmap.Width());
        const int32_t y0 = std::max(target.Top, 0);
        const int32_t y1 = std::min(target.Bottom, bitmap.Height());
        if (x0 >= x1 || y0 >= y1) return;
        std::vector<int32_t> sourceX(static_cast<size_t>(x1 - x0));
        // Source columns are worked out once for all rows, measured from the unclipped left edge
        // so that clipping does not shift the picture: 3 source pixels on a target from -2 to 5
        // give columns 0, 1, 1, 2, 2 for x = 0 to 4.
        for (int32_t x = x0; x < x1; ++x)
            sourceX[static_cast<size_t>(x - x0)] =
                static_cast<int32_t>((x - int64_t{target.Left}) * width / tw);
        std::vector<uint32_t> sourceRow(static_cast<size_t>(width));
        // No source row is -1, so the first target row always loads sourceRow; later rows reload
        // it only when the source row changes.
        int32_t lastY = -1;
        for (int32_t y = y0; y < y1; ++y) {
            const auto sy = static_cast<int32_t>((y - int64_t{target.Top}) * height / th);
            if (sy != lastY) {
                for (int32_t x = 0; x < width; ++x)
                    sourceRow[static_cast<size_t>(x)] = ColorToPixel(Color(x, sy));
                lastY = sy;
            }
            uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * bitmap.Width();
            for (int32_t x = x0; x < x1; ++x)
                row[x] = sourceRow[static_cast<size_t>(sourceX[static_cast<size_t>(x - x0)])];
        }
    }

private:
    TRasterCanvas& canvas_;
};

}  // namespace

// Right and Bottom are exclusive. The brush is not consulted here; FillRect does that.
void TRasterCanvas::Paint(const TRect& rect, TColor color) {
    const int32_t x0 = std::max(rect.Left, 0);
    const int32_t x1 = std::min(rect.Right, bitmap_.Width());
    const int32_t y0 = std::max(rect.Top, 0);
    const int32_t y1 = std::min(rect.Bottom, bitmap_.Height());
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t pixel = ColorToPixel(color);
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = bitmap_.Pixels() + static_cast<size_t>(y) * bitmap_.Width();
        std::fill(row + x0, row + x1, pixel);
    }
}

void TRasterCanvas::FillRect(const TRect& rect) {
    if (BrushStyle() == bsClear) return;
    Paint(rect, BrushColor());
}

std::unique_ptr<TCanvasRegion> TRasterCanvas::CreateRectRegion(const TRect& rect) {
    // Region fills bring their own colour and go past FillRect's bsClear test. The callback holds
    // this, so the region must not outlive the canvas.
    return std::make_unique<TRectListRegion>(
        *this, rect, [this](const TRect& r, TColor color) { Paint(r, color); });
}

std::unique_ptr<TCanvasBitmap> TRasterCanvas::CreateBitmap(int32_t width, int32_t height,
                                                           bool monochrome) {
    return std::make_unique<TRasterSmallBitmap>(*this, width, height, monochrome);
}
