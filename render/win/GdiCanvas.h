#pragma once
// A canvas on any Windows device context (a window, a memory DC with a bitmap, a metafile
// being recorded), drawing with GDI: FillRect with a solid brush, regions filled by one
// FillRgn, and small bitmaps stretched by StretchDIBits without smoothing. The device
// context is borrowed: the canvas changes none of its state for longer than one call.

#include <windows.h>

#include "Canvas.h"

class TGdiCanvas final : public TCanvas {
public:
    explicit TGdiCanvas(HDC dc) : dc_(dc) {}

    HDC Handle() const { return dc_; }

    void FillRect(const TRect& rect) override;
    std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) override;
    std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t width, int32_t height,
                                                bool monochrome) override;

    // Fills the region with the current brush; a clear brush paints nothing.
    void FillRegion(HRGN region);

private:
    HDC dc_;
};
