#pragma once
// What the symbol drawing needs from a drawing surface: a brush (colour and style), a pen
// (colour and mode), filled rectangles, rectangular regions filled in one operation, and a
// small bitmap that is set pixel by pixel and stretched onto a rectangle without smoothing.
// The raster canvas draws into a pixel bitmap; the GDI canvas draws on a Windows device
// context.

#include <cstdint>
#include <memory>

// 0x00BBGGRR: red in the low byte, then green, then blue.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// Whether a monochrome bitmap keeps the colour as white rather than black.
constexpr bool IsNearerWhite(TColor color) {
    return (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF) >= 3 * 128;
}

// Left and Top lie inside, Right and Bottom just outside.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

// How a pen would combine with the surface; the symbol drawing only tells pmCopy apart.
enum TPenMode : uint8_t {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

// A region on one canvas, made of rectangles; released by its destructor.
class TCanvasRegion {
public:
    virtual ~TCanvasRegion() = default;
    // Adds the rectangle to the region (logical or).
    virtual void Unite(const TRect& rect) = 0;
    // Fills the whole region with the canvas's current brush in one operation.
    virtual void Fill() = 0;
};

// A small bitmap made for one canvas; released by its destructor.
class TCanvasBitmap {
public:
    virtual ~TCanvasBitmap() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // x in 0 .. Width - 1, y in 0 .. Height - 1; a monochrome bitmap keeps the nearer of
    // black and white.
    virtual void SetPixel(int32_t x, int32_t y, TColor color) = 0;
    // Stretches the whole bitmap onto the rectangle of its canvas, edge on edge, each source
    // pixel becoming a block of whole target pixels (no smoothing).
    virtual void StretchDraw(const TRect& target) const = 0;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;

    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor value) { brushColor_ = value; }
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle value) { brushStyle_ = value; }
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor value) { penColor_ = value; }
    TPenMode PenMode() const { return penMode_; }
    void SetPenMode(TPenMode value) { penMode_ = value; }

    // Fills the rectangle with the current brush; a clear brush paints nothing.
    virtual void FillRect(const TRect& rect) = 0;
    virtual std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) = 0;
    // A bitmap of the given size for this canvas, one bit per pixel when monochrome.
    virtual std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t width, int32_t height,
                                                        bool monochrome) = 0;

private:
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = bsSolid;
    TColor penColor_ = clBlack;
    TPenMode penMode_ = pmCopy;
};
