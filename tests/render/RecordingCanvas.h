#pragma once
// A canvas that only writes down what the drawing asks of it.

#include <string>
#include <vector>

#include "Canvas.h"

struct TCanvasCall {
    enum TKind { Fill, RegionCreate, RegionUnite, RegionFill, RegionDelete, BitmapCreate, Stretch };
    TKind Kind;
    TRect Rect;        // Fill, RegionCreate, RegionUnite, Stretch
    TColor Color = 0;  // brush colour of Fill and RegionFill
    TBrushStyle Style = bsSolid;
    bool Monochrome = false;  // BitmapCreate; Rect then holds (0, 0, width, height)
};

class TRecordingCanvas final : public TCanvas {
public:
    void FillRect(const TRect& rect) override;
    std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) override;
    std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t width, int32_t height,
                                                bool monochrome) override;

    std::vector<TCanvasCall> Calls;
    // The pixels last set in a bitmap, row by row, and how many bitmaps are alive.
    std::vector<TColor> BitmapPixels;
    int LiveBitmaps = 0;

    std::vector<TCanvasCall> CallsOf(TCanvasCall::TKind kind) const;
};
