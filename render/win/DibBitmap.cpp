/*
 * Backs the raster bitmap with a DIB section, so the same memory serves pixel access and GDI.
 * Allocate builds the section and wraps it in a store, from which Handle later reads the GDI
 * handle back.
 */
#include "DibBitmap.h"

#include <new>
#include <utility>

#include "WinGuards.h"

namespace {

class TDibSection final : public TPixelStore {
public:
    TDibSection(TBitmapHandle bitmap, void* bits) : bitmap_(std::move(bitmap)), bits_(bits) {}
    uint32_t* Pixels() override { return static_cast<uint32_t*>(bits_); }
    HBITMAP Handle() const { return bitmap_.get(); }

private:
    // Owns the memory behind bits_: once it is deleted, the pixel pointer is invalid.
    TBitmapHandle bitmap_;
    void* bits_;
};

}  // namespace

HBITMAP TDibBitmap::Handle() const {
    // The unchecked cast relies on the store having come from Allocate.
    const auto* section = static_cast<const TDibSection*>(Store());
    return section ? section->Handle() : nullptr;
}

std::unique_ptr<TPixelStore> TDibBitmap::Allocate(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The system zero-fills a new section.
    TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return nullptr;
    try {
        return std::make_unique<TDibSection>(std::move(bitmap), bits);
    } catch (const std::bad_alloc&) {
        // The failed allocation came before the move took effect, so bitmap still frees the
        // section.
        return nullptr;
    }
}
