#pragma once
// The reader's grey picture of a source whose pixels come in passes, each pixel once but not
// row by row (an interlaced PNG: seven passes, each a grid of pixels a fixed step apart).

#include <cstdint>
#include <vector>

#include "GreyPicture.h"

// The same grey conversion and reduction as TGreyRows, with the same limits and errors. A
// pass's pixels land on the reduced picture as they come, so the source is never held whole:
// within the read limit on the picture itself (a byte a pixel), beyond it on a 16-bit sum for
// each reduced pixel (two bytes more), turned into means at the end. A reduction beyond 16,
// which only a side longer than 16 × kMaxReadSide needs (libpng takes none beyond a million
// pixels), raises EPictureTooLargeToRead.
class TGreyPasses {
public:
    TGreyPasses(int64_t width, int64_t height);
    // count pixels of bytes blue, green, red and alpha (taken as lying on white), the first at
    // (x, y), the others step columns apart on the same row.
    void AddBgra(const uint8_t* pixels, int64_t count, int64_t x, int64_t y, int64_t step);
    // The picture, once every pixel was added.
    TGreyPicture Finish();

private:
    int64_t width_, height_;
    int32_t reduction_;
    TGreyPicture picture_;
    std::vector<uint16_t> sums_;
};
