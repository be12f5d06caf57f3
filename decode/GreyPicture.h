#pragma once
// A grey picture as the reader takes it: one byte per pixel, rows top to bottom, 0 black to
// 255 white, no padding between rows.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TGreyPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
    // A source reduced to this picture: its own size, which messages name (0 when not reduced).
    int64_t SourceWidth = 0, SourceHeight = 0;

    uint8_t At(int32_t x, int32_t y) const {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
};

// The largest picture the reader reads as it is: 80 million pixels (a little more than two
// 8K screens), and 65535 pixels a side. A larger one is read reduced by a whole factor, each
// pixel the mean of those it stands for; only one beyond kMaxDecodePixels is refused, from
// its size alone, before its pixels are decoded (decoding them would hold the editor for
// seconds and take gigabytes).
constexpr int64_t kMaxReadPixels = int64_t{80} * 1000 * 1000;
constexpr int32_t kMaxReadSide = 0xFFFF;
constexpr int64_t kMaxDecodePixels = 4 * kMaxReadPixels;

// Whether the reader takes a picture of that size as it is.
constexpr bool WithinReadLimit(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxReadSide && height <= kMaxReadSide &&
           width * height <= kMaxReadPixels;
}
// Whether a picture of that size is read at all (reduced when beyond the read limit).
constexpr bool WithinDecodeLimit(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
           width * height <= kMaxDecodePixels;
}
// The smallest whole factor that brings a picture of that size within the read limit.
int32_t ReductionForReading(int64_t width, int64_t height);
// A white picture of a source of that size reduced by that factor, which names the source's
// size when it is reduced. May raise std::bad_alloc.
TGreyPicture WhiteReducedPicture(int64_t width, int64_t height, int32_t reduction);

// The grey level of a colour pixel, weighted as the eye sees brightness (ITU-R BT.601).
constexpr uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((77u * red + 150u * green + 29u * blue + 128u) >> 8);
}
// The mean of count grey pixels whose levels add up to sum, rounded: one pixel of a reduced
// picture.
constexpr uint8_t MeanGrey(uint32_t sum, uint32_t count) {
    return static_cast<uint8_t>((sum + count / 2) / count);
}
// A grey pixel of that opacity as it looks lying on white.
constexpr uint8_t GreyOnWhite(unsigned grey, unsigned alpha) {
    return static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The reader's grey picture of a source of any size within the decode limit, row by row from
// the top (or from the bottom, for sources stored that way): every source's colours become
// grey here, the same way. Beyond the read limit the rows are averaged down by
// ReductionForReading as they come, so the source never needs to be held whole. Raises
// EPictureTooLargeToRead beyond the decode limit, EOutOfMemoryReading (with the source's size)
// when the picture cannot be held.
class TGreyRows {
public:
    enum class TOrder { TopDown, BottomUp };
    TGreyRows(int64_t width, int64_t height, TOrder order = TOrder::TopDown);
    int32_t Reduction() const { return reduction_; }
    // The next row: width pixels of bytes blue, green, red, then alpha or unused. With alpha,
    // the pixels are taken as lying on white.
    void AddBgra(const uint8_t* row, bool withAlpha);
    // The next row of grey pixels.
    void AddGrey(const uint8_t* row);
    // The picture, once every row was added.
    TGreyPicture Finish();

private:
    int64_t width_, height_;
    bool bottomUp_;
    int32_t reduction_ = 1;
    int64_t row_ = 0;
    TGreyPicture picture_;
    std::vector<uint32_t> sums_;
    std::vector<uint8_t> grey_;
};

// A grey picture of 32-bit pixels (bytes blue, green, red, then alpha or unused), rows stride
// bytes apart from the top one (negative for pictures stored bottom-up), through TGreyRows.
TGreyPicture GreyOfBgra(const uint8_t* topRow, int32_t width, int32_t height, ptrdiff_t stride,
                        bool withAlpha);

// A picture of that size, all white; raises EPictureTooLargeToRead beyond the reader's limit
// (sizes must not be negative).
TGreyPicture BlankPicture(int64_t width, int64_t height);
