#pragma once
// A 32-bit pixel bitmap: rows top to bottom, each pixel one uint32_t 0x00RRGGBB (bytes blue,
// green, red, unused), the layout of a top-down 32-bit device-independent bitmap, so file
// and clipboard writers can take the pixels as they are. Subclasses may keep the pixels in
// other memory (a DIB section on Windows).

#include <cstdint>
#include <memory>

#include "Canvas.h"

// Owns the memory of one bitmap's pixels.
class TPixelStore {
public:
    virtual ~TPixelStore() = default;
    virtual uint32_t* Pixels() = 0;
};

class TRasterBitmap {
public:
    // The largest pixel memory a bitmap takes: GDI and the BMP format count image bytes in
    // 32 bits. A smaller limit may be given, never a larger one.
    static constexpr uint64_t DefaultMaxBytes = 0x7FFFFFFF;

    explicit TRasterBitmap(uint64_t maxBytes = DefaultMaxBytes);
    virtual ~TRasterBitmap();
    TRasterBitmap(const TRasterBitmap&) = delete;
    TRasterBitmap& operator=(const TRasterBitmap&) = delete;

    // New pixels are black (all zero). Negative sizes count as 0. A side beyond int32, a
    // size beyond the limit (an empty side counting as one pixel) or one refused by the
    // allocator raises EPictureTooLarge and leaves the bitmap as it was.
    void SetSize(int64_t width, int64_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Bytes from one row to the next.
    int32_t Stride() const { return width_ * 4; }
    // Null while the bitmap is empty.
    uint32_t* Pixels() { return store_ ? store_->Pixels() : nullptr; }
    const uint32_t* Pixels() const { return store_ ? store_->Pixels() : nullptr; }
    uint32_t Pixel(int32_t x, int32_t y) const {
        return Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                        static_cast<size_t>(x)];
    }

protected:
    // Memory for width × height pixels (both ≥ 1, within the limit), zero-filled; null when
    // it cannot be had.
    virtual std::unique_ptr<TPixelStore> Allocate(int32_t width, int32_t height);
    TPixelStore* Store() const { return store_.get(); }

private:
    uint64_t maxBytes_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<TPixelStore> store_;
};

// A colour as a pixel of the bitmap, and back.
constexpr uint32_t ColorToPixel(TColor color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
constexpr TColor PixelToColor(uint32_t pixel) { return ColorToPixel(pixel & 0xFFFFFF); }
