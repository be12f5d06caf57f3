#include "RasterCanvas.h"

#include <algorithm>
#include <vector>

namespace {

// The rectangles of a region; they may overlap, and a solid fill of each one paints exactly
// their union.
class TRasterRegion final : public TCanvasRegion {
public:
    TRasterRegion(TRasterCanvas& canvas, const TRect& rect) : canvas_(canvas), rects_{rect} {}
    void Unite(const TRect& rect) override { rects_.push_back(rect); }
    void Fill() override {
        if (canvas_.BrushStyle() == bsClear) return;
        for (const TRect& r : rects_) canvas_.Paint(r, canvas_.BrushColor());
    }

private:
    TRasterCanvas& canvas_;
    std::vector<TRect> rects_;
};

class TRasterSmallBitmap final : public TCanvasBitmap {
public:
    TRasterSmallBitmap(TRasterCanvas& canvas, int32_t width, int32_t height, bool monochrome)
        : canvas_(canvas),
          width_(std::max(width, 0)),
          height_(std::max(height, 0)),
          monochrome_(monochrome),
          colors_(static_cast<size_t>(width_) * static_cast<size_t>(height_), clBlack) {}

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetPixel(int32_t x, int32_t y, TColor color) override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        if (monochrome_) color = IsNearerWhite(color) ? clWhite : clBlack;
        colors_[Index(x, y)] = color & 0xFFFFFF;
    }

    // Nearest neighbour: target pixel i of n takes source pixel i * size / n.
    void StretchDraw(const TRect& target) const override {
        // In 64 bits: a target may span more than the int32 range.
        const int64_t tw = int64_t{target.Right} - target.Left;
        const int64_t th = int64_t{target.Bottom} - target.Top;
        if (tw <= 0 || th <= 0 || width_ == 0 || height_ == 0) return;
        TRasterBitmap& bitmap = canvas_.Bitmap();
        const int32_t x0 = std::max(target.Left, 0);
        const int32_t x1 = std::min(target.Right, bitmap.Width());
        const int32_t y0 = std::max(target.Top, 0);
        const int32_t y1 = std::min(target.Bottom, bitmap.Height());
        if (x0 >= x1 || y0 >= y1) return;
        std::vector<int32_t> sourceX(static_cast<size_t>(x1 - x0));
        for (int32_t x = x0; x < x1; ++x)
            sourceX[static_cast<size_t>(x - x0)] =
                static_cast<int32_t>((x - int64_t{target.Left}) * width_ / tw);
        std::vector<uint32_t> sourceRow(static_cast<size_t>(width_));
        int32_t lastY = -1;
        for (int32_t y = y0; y < y1; ++y) {
            const auto sy = static_cast<int32_t>((y - int64_t{target.Top}) * height_ / th);
            if (sy != lastY) {
                for (int32_t x = 0; x < width_; ++x)
                    sourceRow[static_cast<size_t>(x)] = ColorToPixel(colors_[Index(x, sy)]);
                lastY = sy;
            }
            uint32_t* row = bitmap.Pixels() + static_cast<size_t>(y) * bitmap.Width();
            for (int32_t x = x0; x < x1; ++x)
                row[x] = sourceRow[static_cast<size_t>(sourceX[static_cast<size_t>(x - x0)])];
        }
    }

private:
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    TRasterCanvas& canvas_;
    int32_t width_;
    int32_t height_;
    bool monochrome_;
    std::vector<TColor> colors_;
};

}  // namespace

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
    return std::make_unique<TRasterRegion>(*this, rect);
}

std::unique_ptr<TCanvasBitmap> TRasterCanvas::CreateBitmap(int32_t width, int32_t height,
                                                           bool monochrome) {
    return std::make_unique<TRasterSmallBitmap>(*this, width, height, monochrome);
}
