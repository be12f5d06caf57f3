#include "RasterBitmap.h"

#include <algorithm>
#include <new>
#include <vector>

#include "RenderErrors.h"

namespace {

class THeapPixels final : public TPixelStore {
public:
    explicit THeapPixels(size_t count) : pixels_(count) {}
    uint32_t* Pixels() override { return pixels_.data(); }

private:
    std::vector<uint32_t> pixels_;
};

}  // namespace

TRasterBitmap::TRasterBitmap(uint64_t maxBytes) : maxBytes_(maxBytes) {}

TRasterBitmap::~TRasterBitmap() = default;

void TRasterBitmap::SetSize(int64_t width, int64_t height) {
    width = std::max<int64_t>(width, 0);
    height = std::max<int64_t>(height, 0);
    // Every size is checked, an empty one too: its sides must still fit Width and Height,
    // and a row of it must fit the limit, so that Stride stays exact. Below 2^31 a side
    // keeps the product exact in 64 bits.
    const uint64_t limit = std::min<uint64_t>(maxBytes_, DefaultMaxBytes);
    if (width > INT32_MAX || height > INT32_MAX ||
        static_cast<uint64_t>(std::max<int64_t>(width, 1)) *
                static_cast<uint64_t>(std::max<int64_t>(height, 1)) * 4 >
            limit)
        throw EPictureTooLarge(width, height);
    std::unique_ptr<TPixelStore> store;
    if (width > 0 && height > 0) {
        store = Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height));
        if (!store) throw EPictureTooLarge(width, height);
    }
    store_ = std::move(store);
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
}

std::unique_ptr<TPixelStore> TRasterBitmap::Allocate(int32_t width, int32_t height) {
    try {
        return std::make_unique<THeapPixels>(static_cast<size_t>(width) *
                                             static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
