#pragma once
// What the canvases without a device behind them share: a region kept as its rectangles, and
// a small bitmap kept as colours.

#include <functional>
#include <utility>
#include <vector>

#include "Canvas.h"

// The rectangles of a region; they may overlap, and a solid fill of each one paints exactly
// their union. Fill hands each rectangle with the canvas's brush colour to paint, and does
// nothing with a clear brush.
class TRectListRegion final : public TCanvasRegion {
public:
    using TPaint = std::function<void(const TRect& rect, TColor color)>;
    TRectListRegion(const TCanvas& canvas, const TRect& rect, TPaint paint)
        : canvas_(canvas), rects_{rect}, paint_(std::move(paint)) {}
    void Unite(const TRect& rect) override { rects_.push_back(rect); }
    void Fill() override;

private:
    const TCanvas& canvas_;
    std::vector<TRect> rects_;
    TPaint paint_;
};

// A bitmap's pixels as colours, black when new; the stretching is the canvas's own.
class TColorBitmap : public TCanvasBitmap {
public:
    TColorBitmap(int32_t width, int32_t height, bool monochrome);
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetPixel(int32_t x, int32_t y, TColor color) override;

protected:
    TColor Color(int32_t x, int32_t y) const { return colors_[Index(x, y)]; }

private:
    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int32_t width_;
    int32_t height_;
    bool monochrome_;
    std::vector<TColor> colors_;
};
