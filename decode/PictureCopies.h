#pragma once
// The working copies the reader's passes scan: a part of the picture, a local threshold, a
// smooth enlargement, a reduced and an inverted copy. Each returns a new picture; running out
// of memory raises std::bad_alloc, which the reader reports with the picture's own size.

#include <cstdint>
#include <vector>

#include "GreyPicture.h"

struct TPictureArea {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// The pixels of the area, which must lie inside the picture.
TGreyPicture Cropped(const TGreyPicture& picture, const TPictureArea& area);

// Black where a pixel is more than offset levels darker than the mean of the square of
// 2 × radius + 1 pixels around it, white elsewhere: a symbol in colour, of low contrast or
// under uneven light becomes black on white.
TGreyPicture LocalThreshold(const TGreyPicture& picture, int32_t radius, int32_t offset);

// The same threshold a row at a time, top to bottom, for a pass over a whole picture that needs
// no copy of it. The picture must outlive it.
class TLocalThresholdRows {
public:
    TLocalThresholdRows(const TGreyPicture& picture, int32_t radius, int32_t offset);
    // The next row, 0 and 255, into the width of out.
    void Next(uint8_t* out);

private:
    const TGreyPicture& Picture;
    int32_t Radius;
    uint32_t Offset, Area;
    int32_t Y = 0;
    std::vector<uint32_t> Padded;  // the window's column sums, edge columns repeated
    std::vector<uint32_t> Sums;    // of the window along the row
};

// Twice the size, interpolated bicubically (Catmull-Rom): the modules of a small or scaled
// symbol get edges that fall on whole pixels again.
TGreyPicture Doubled(const TGreyPicture& picture);

// A factor times smaller (rounded up), each pixel the mean of the pixels it stands for.
TGreyPicture Reduced(const TGreyPicture& picture, int32_t factor);

// Light for dark, optionally scaled by a whole factor (nearest neighbour) and framed by a
// light border of that many pixels.
TGreyPicture Framed(const TGreyPicture& picture, int32_t scale, bool inverted, int32_t border);
