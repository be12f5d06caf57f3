#pragma once
// A canvas that draws into a TRasterBitmap. Everything is clipped to the bitmap.

#include "Canvas.h"
#include "RasterBitmap.h"

class TRasterCanvas final : public TCanvas {
public:
    explicit TRasterCanvas(TRasterBitmap& bitmap) : bitmap_(bitmap) {}

    void FillRect(const TRect& rect) override;
    std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) override;
    std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t width, int32_t height,
                                                bool monochrome) override;

    // Sets the pixels of rect, clipped to the bitmap, to the colour.
    void Paint(const TRect& rect, TColor color);
    TRasterBitmap& Bitmap() { return bitmap_; }

private:
    TRasterBitmap& bitmap_;
};
