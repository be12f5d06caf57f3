#include "GreyPicture.h"

#include <algorithm>
#include <new>

#include "DecodeErrors.h"

int32_t ReductionForReading(int64_t width, int64_t height) {
    int64_t factor = 1;
    while (!WithinReadLimit((width + factor - 1) / factor, (height + factor - 1) / factor))
        ++factor;
    return static_cast<int32_t>(factor);
}

TGreyPicture WhiteReducedPicture(int64_t width, int64_t height, int32_t reduction) {
    TGreyPicture picture;
    picture.Width = static_cast<int32_t>((width + reduction - 1) / reduction);
    picture.Height = static_cast<int32_t>((height + reduction - 1) / reduction);
    if (reduction > 1) {
        picture.SourceWidth = width;
        picture.SourceHeight = height;
    }
    picture.Pixels.assign(static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height),
                          255);
    return picture;
}

TGreyRows::TGreyRows(int64_t width, int64_t height, TOrder order)
    : width_(width), height_(height), bottomUp_(order == TOrder::BottomUp) {
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    reduction_ = ReductionForReading(width, height);
    try {
        picture_ = WhiteReducedPicture(width, height, reduction_);
        grey_.resize(static_cast<size_t>(width));
        if (reduction_ > 1) sums_.assign(static_cast<size_t>(picture_.Width), 0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
}

void TGreyRows::AddBgra(const uint8_t* in, bool withAlpha) {
    // Pixel by pixel, without a division where there is no alpha: a clipboard bitmap of a
    // symbol at a large dot size has a quarter of a billion pixels.
    const size_t width = grey_.size();
    uint8_t* out = grey_.data();
    for (size_t x = 0; x < width; ++x, in += 4) {
        const uint8_t grey = GreyOf(in[2], in[1], in[0]);
        out[x] = withAlpha ? GreyOnWhite(grey, in[3]) : grey;
    }
    AddGrey(out);
}

void TGreyRows::AddGrey(const uint8_t* grey) {
    if (row_ >= height_) return;
    const int64_t y = bottomUp_ ? height_ - 1 - row_ : row_;  // counted from the top
    ++row_;
    if (reduction_ == 1) {
        std::copy(grey, grey + width_, picture_.Pixels.data() + static_cast<size_t>(y * width_));
        return;
    }
    // A reduced column's pixels at a time (no division for each pixel).
    const auto width = static_cast<size_t>(width_), step = static_cast<size_t>(reduction_);
    for (size_t x = 0, column = 0; x < width; ++column) {
        uint32_t sum = 0;
        for (const size_t end = std::min(x + step, width); x < end; ++x) sum += grey[x];
        sums_[column] += sum;
    }
    // A band complete (its last row in the order they come): its means, and the sums start
    // again.
    const bool complete =
        bottomUp_ ? y % reduction_ == 0 : (y + 1) % reduction_ == 0 || y == height_ - 1;
    if (!complete) return;
    const int64_t band = y / reduction_,
                  rows = std::min<int64_t>(reduction_, height_ - band * reduction_);
    uint8_t* out = picture_.Pixels.data() + static_cast<size_t>(band * picture_.Width);
    for (int32_t x = 0; x < picture_.Width; ++x) {
        const int64_t columns = std::min<int64_t>(reduction_, width_ - int64_t{x} * reduction_);
        const auto count = static_cast<uint32_t>(rows * columns);
        out[x] = MeanGrey(sums_[static_cast<size_t>(x)], count);
    }
    std::fill(sums_.begin(), sums_.end(), 0);
}

TGreyPicture TGreyRows::Finish() { return std::move(picture_); }

TGreyPicture GreyOfBgra(const uint8_t* topRow, int32_t width, int32_t height, ptrdiff_t stride,
                        bool withAlpha) {
    TGreyRows rows(width, height);
    for (int32_t y = 0; y < height; ++y)
        rows.AddBgra(topRow + static_cast<ptrdiff_t>(y) * stride, withAlpha);
    return rows.Finish();
}

TGreyPicture BlankPicture(int64_t width, int64_t height) {
    if (!WithinReadLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    TGreyPicture picture;
    picture.Width = static_cast<int32_t>(width);
    picture.Height = static_cast<int32_t>(height);
    try {
        picture.Pixels.assign(static_cast<size_t>(width * height), 255);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
    return picture;
}
