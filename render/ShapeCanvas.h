#pragma once
// A canvas that keeps what is drawn on it as coloured rectangles instead of pixels, in drawing
// order, so that writers can produce a picture of any size from a few shapes: row by row for
// PNG files, or as vector shapes for SVG files. Nothing is clipped.

#include <utility>
#include <vector>

#include "Canvas.h"

struct TShape {
    enum TKind : uint8_t {
        skFill,    // a FillRect
        skRegion,  // one rectangle of a filled region
        skPixel,   // the block of target pixels that one pixel of a stretched bitmap covers
    };
    TRect Rect;
    TColor Color = clBlack;
    TKind Kind = skFill;
};

class TShapeCanvas final : public TCanvas {
public:
    void FillRect(const TRect& rect) override;
    std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) override;
    std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t width, int32_t height,
                                                bool monochrome) override;

    // Everything painted so far, later shapes over earlier ones. Empty rectangles are left out.
    const std::vector<TShape>& Shapes() const { return shapes_; }
    std::vector<TShape> TakeShapes() { return std::move(shapes_); }
    void Add(const TRect& rect, TColor color, TShape::TKind kind);

private:
    std::vector<TShape> shapes_;
};
