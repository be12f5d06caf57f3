#pragma once
// A grey picture as the reader takes it: one byte per pixel, rows top to bottom, 0 black to
// 255 white, no padding between rows.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TGreyPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;

    uint8_t At(int32_t x, int32_t y) const {
        return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
};

// The largest picture the reader takes: 80 million pixels (a little more than two 8K screens),
// and 65535 pixels a side.
constexpr int64_t kMaxReadPixels = int64_t{80} * 1000 * 1000;
constexpr int32_t kMaxReadSide = 0xFFFF;

// The grey level of a colour pixel, weighted as the eye sees brightness (ITU-R BT.601).
constexpr uint8_t GreyOf(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint8_t>((77u * red + 150u * green + 29u * blue + 128u) >> 8);
}

// A grey picture of 32-bit pixels (bytes blue, green, red, then alpha or unused), rows stride
// bytes apart from the top one (negative for pictures stored bottom-up). With alpha, the
// pixels are taken as lying on white. Raises EPictureTooLargeToRead beyond the reader's limit.
TGreyPicture GreyOfBgra(const uint8_t* topRow, int32_t width, int32_t height, ptrdiff_t stride,
                        bool withAlpha);

// A picture of that size, all white; raises EPictureTooLargeToRead beyond the reader's limit
// (sizes must not be negative).
TGreyPicture BlankPicture(int64_t width, int64_t height);
