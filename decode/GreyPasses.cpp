#include "GreyPasses.h"

#include <algorithm>
#include <new>

#include "DecodeErrors.h"

TGreyPasses::TGreyPasses(int64_t width, int64_t height)
    : width_(width), height_(height), reduction_(1) {
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    reduction_ = ReductionForReading(width, height);
    // 255 × 16² still fits 16 bits.
    if (reduction_ > 16) throw EPictureTooLargeToRead(width, height);
    try {
        picture_ = WhiteReducedPicture(width, height, reduction_);
        if (reduction_ > 1)
            sums_.assign(static_cast<size_t>(picture_.Width) * static_cast<size_t>(picture_.Height),
                         0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
}

void TGreyPasses::AddBgra(const uint8_t* in, int64_t count, int64_t x, int64_t y, int64_t step) {
    if (y < 0 || y >= height_) return;
    count = std::min(count, x < width_ ? (width_ - x + step - 1) / step : 0);
    const auto row = static_cast<size_t>(y / reduction_) * static_cast<size_t>(picture_.Width);
    for (int64_t i = 0; i < count; ++i, x += step, in += 4) {
        const uint8_t grey = GreyOnWhite(GreyOf(in[2], in[1], in[0]), in[3]);
        const size_t at = row + static_cast<size_t>(x / reduction_);
        if (reduction_ == 1)
            picture_.Pixels[at] = grey;
        else
            sums_[at] = static_cast<uint16_t>(sums_[at] + grey);
    }
}

TGreyPicture TGreyPasses::Finish() {
    if (reduction_ == 1) return std::move(picture_);
    for (int32_t y = 0; y < picture_.Height; ++y) {
        const int64_t rows = std::min<int64_t>(reduction_, height_ - int64_t{y} * reduction_);
        for (int32_t x = 0; x < picture_.Width; ++x) {
            const int64_t columns = std::min<int64_t>(reduction_, width_ - int64_t{x} * reduction_);
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(picture_.Width) +
                              static_cast<size_t>(x);
            picture_.Pixels[at] = MeanGrey(sums_[at], static_cast<uint32_t>(rows * columns));
        }
    }
    sums_ = {};
    return std::move(picture_);
}
