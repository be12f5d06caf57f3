#include "PictureCopies.h"

#include <algorithm>
#include <vector>

namespace {

TGreyPicture Sized(int32_t width, int32_t height, uint8_t fill) {
    TGreyPicture copy;
    copy.Width = width;
    copy.Height = height;
    copy.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    return copy;
}

uint8_t* Row(TGreyPicture& picture, int32_t y) {
    return picture.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.Width);
}
const uint8_t* Row(const TGreyPicture& picture, int32_t y) {
    return picture.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.Width);
}

// Catmull-Rom weights in 1/128 for the four neighbours of a point a quarter of a pixel past
// the second one; the three-quarter point takes them mirrored.
constexpr int32_t kQuarter[4] = {-9, 111, 29, -3};

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// One row doubled: out[2i] lies a quarter pixel before in[i], out[2i + 1] a quarter after.
void DoubleRow(const int32_t* in, int32_t width, int32_t* out) {
    auto at = [in, width](int32_t x) { return in[std::clamp(x, 0, width - 1)]; };
    for (int32_t x = 0; x < width; ++x) {
        out[2 * x] = kQuarter[3] * at(x - 2) + kQuarter[2] * at(x - 1) + kQuarter[1] * at(x) +
                     kQuarter[0] * at(x + 1);
        out[2 * x + 1] = kQuarter[0] * at(x - 1) + kQuarter[1] * at(x) + kQuarter[2] * at(x + 1) +
                         kQuarter[3] * at(x + 2);
    }
}

// The loops over every pixel of a row go in blocks of a fixed size, which the compiler turns
// into vector code (its cheapest cost model takes only loops of a known count over pointers
// that cannot overlap), and the rest one by one.
constexpr int32_t kBlock = 16;

uint8_t ThresholdPixel(uint8_t pixel, uint32_t sum, uint32_t offset, uint32_t area) {
    // dark when pixel + offset < mean, in whole numbers: (pixel + offset) * area < sum
    return (pixel + offset) * area < sum ? 0 : 255;
}

void ThresholdRow(const uint8_t* __restrict in, const uint32_t* __restrict sums, int32_t width,
                  uint32_t offset, uint32_t area, uint8_t* __restrict out) {
    int32_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        const uint8_t* blockIn = in + x;
        const uint32_t* blockSums = sums + x;
        uint8_t* blockOut = out + x;
        for (int32_t i = 0; i < kBlock; ++i)
            blockOut[i] = ThresholdPixel(blockIn[i], blockSums[i], offset, area);
    }
    for (; x < width; ++x) out[x] = ThresholdPixel(in[x], sums[x], offset, area);
}

// The sums of the window along a row of column sums, which go radius + 1 past either end: the
// change from each pixel to the next first, in blocks, then added up, so that each step waits
// on a single addition.
void WindowSums(const uint32_t* columns, int32_t radius, int32_t width, uint32_t* __restrict sums) {
    const uint32_t* __restrict entering = columns + radius + 1;
    const uint32_t* __restrict leaving = columns - radius;
    int32_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        const uint32_t* blockEntering = entering + x;
        const uint32_t* blockLeaving = leaving + x;
        uint32_t* blockSums = sums + x;
        for (int32_t i = 0; i < kBlock; ++i) blockSums[i] = blockEntering[i] - blockLeaving[i];
    }
    for (; x < width; ++x) sums[x] = entering[x] - leaving[x];
    uint32_t sum = 0;
    for (int32_t i = -radius; i <= radius; ++i) sum += columns[i];
    for (x = 0; x < width; ++x) {
        const uint32_t change = sums[x];
        sums[x] = sum;
        sum += change;
    }
}

// The window's column sums one row further down: the row below it in, its top row out.
void SlideColumns(const uint8_t* __restrict entering, const uint8_t* __restrict leaving,
                  int32_t width, uint32_t* __restrict columns) {
    int32_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        const uint8_t* blockEntering = entering + x;
        const uint8_t* blockLeaving = leaving + x;
        uint32_t* blockColumns = columns + x;
        for (int32_t i = 0; i < kBlock; ++i)
            blockColumns[i] += static_cast<uint32_t>(blockEntering[i]) - blockLeaving[i];
    }
    for (; x < width; ++x) columns[x] += static_cast<uint32_t>(entering[x]) - leaving[x];
}

}  // namespace

TGreyPicture Cropped(const TGreyPicture& picture, const TPictureArea& area) {
    TGreyPicture crop = Sized(area.Width, area.Height, 255);
    for (int32_t y = 0; y < area.Height; ++y) {
        const uint8_t* from = Row(picture, area.Y + y) + area.X;
        std::copy(from, from + area.Width, Row(crop, y));
    }
    return crop;
}

TLocalThresholdRows::TLocalThresholdRows(const TGreyPicture& picture, int32_t radius,
                                         int32_t offset)
    : Picture(picture),
      // 32 bits hold every sum of a window of this size.
      Radius(std::clamp(radius, 0, 1000)),
      Offset(static_cast<uint32_t>(offset)),
      Area((2 * static_cast<uint32_t>(Radius) + 1) * (2 * static_cast<uint32_t>(Radius) + 1)),
      Padded(static_cast<size_t>(picture.Width) + 2 * (static_cast<size_t>(Radius) + 1), 0),
      Sums(static_cast<size_t>(picture.Width)) {
    if (picture.Width == 0 || picture.Height == 0) return;
    // Column sums over the rows of the window, slid down the picture; each output row then
    // slides a window along them. Pixels past the edges repeat the edge: the columns are
    // padded by radius + 1 copies of the edge columns on either side.
    uint32_t* columns = Padded.data() + Radius + 1;
    for (int32_t y = -Radius; y <= Radius; ++y) {
        const uint8_t* row = Row(picture, std::clamp(y, 0, picture.Height - 1));
        for (int32_t x = 0; x < picture.Width; ++x) columns[x] += row[x];
    }
}

void TLocalThresholdRows::Next(uint8_t* out) {
    const int32_t width = Picture.Width, height = Picture.Height, y = Y++;
    const auto pad = static_cast<ptrdiff_t>(Radius) + 1;
    uint32_t* columns = Padded.data() + pad;
    std::fill(Padded.begin(), Padded.begin() + pad, columns[0]);
    std::fill(Padded.end() - pad, Padded.end(), columns[width - 1]);
    WindowSums(columns, Radius, width, Sums.data());
    ThresholdRow(Row(Picture, y), Sums.data(), width, Offset, Area, out);
    SlideColumns(Row(Picture, std::min(y + Radius + 1, height - 1)),
                 Row(Picture, std::max(y - Radius, 0)), width, columns);
}

TGreyPicture LocalThreshold(const TGreyPicture& picture, int32_t radius, int32_t offset) {
    TGreyPicture out = Sized(picture.Width, picture.Height, 255);
    if (picture.Width == 0 || picture.Height == 0) return out;
    TLocalThresholdRows rows(picture, radius, offset);
    for (int32_t y = 0; y < picture.Height; ++y) rows.Next(Row(out, y));
    return out;
}

TGreyPicture Doubled(const TGreyPicture& picture) {
    const int32_t width = picture.Width, height = picture.Height;
    TGreyPicture out = Sized(2 * width, 2 * height, 255);
    if (width == 0 || height == 0) return out;
    // Rows doubled once each (in 1/128), kept for the four output rows that need them.
    std::vector<std::vector<int32_t>> doubled(static_cast<size_t>(height));
    std::vector<int32_t> source(static_cast<size_t>(width));
    auto doubledRow = [&](int32_t y) -> const std::vector<int32_t>& {
        y = std::clamp(y, 0, height - 1);
        std::vector<int32_t>& row = doubled[static_cast<size_t>(y)];
        if (row.empty()) {
            const uint8_t* in = Row(picture, y);
            for (int32_t x = 0; x < width; ++x) source[static_cast<size_t>(x)] = in[x];
            row.resize(static_cast<size_t>(2 * width));
            DoubleRow(source.data(), width, row.data());
        }
        return row;
    };
    for (int32_t y = 0; y < height; ++y) {
        const std::vector<int32_t>* rows[4] = {&doubledRow(y - 2), &doubledRow(y - 1),
                                               &doubledRow(y), &doubledRow(y + 1)};
        const std::vector<int32_t>& below = doubledRow(y + 2);
        uint8_t* upper = Row(out, 2 * y);
        uint8_t* lower = Row(out, 2 * y + 1);
        for (int32_t x = 0; x < 2 * width; ++x) {
            const auto i = static_cast<size_t>(x);
            const int32_t before = kQuarter[3] * (*rows[0])[i] + kQuarter[2] * (*rows[1])[i] +
                                   kQuarter[1] * (*rows[2])[i] + kQuarter[0] * (*rows[3])[i];
            const int32_t after = kQuarter[0] * (*rows[1])[i] + kQuarter[1] * (*rows[2])[i] +
                                  kQuarter[2] * (*rows[3])[i] + kQuarter[3] * below[i];
            upper[x] = Clamp((before + 8192) >> 14);
            lower[x] = Clamp((after + 8192) >> 14);
        }
        // Rows no later output row needs.
        if (y >= 2) std::vector<int32_t>().swap(doubled[static_cast<size_t>(y - 2)]);
    }
    return out;
}

TGreyPicture Reduced(const TGreyPicture& picture, int32_t factor) {
    const int32_t width = (picture.Width + factor - 1) / factor,
                  height = (picture.Height + factor - 1) / factor;
    TGreyPicture out = Sized(width, height, 255);
    std::vector<uint32_t> sums(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t rows = std::min(factor, picture.Height - y * factor);
        for (int32_t r = 0; r < rows; ++r) {
            const uint8_t* in = Row(picture, y * factor + r);
            for (int32_t x = 0; x < picture.Width; ++x)
                sums[static_cast<size_t>(x / factor)] += in[x];
        }
        uint8_t* row = Row(out, y);
        for (int32_t x = 0; x < width; ++x) {
            const auto count =
                static_cast<uint32_t>(rows * std::min(factor, picture.Width - x * factor));
            row[x] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] + count / 2) / count);
        }
    }
    return out;
}

TGreyPicture Framed(const TGreyPicture& picture, int32_t scale, bool inverted, int32_t border) {
    TGreyPicture copy =
        Sized(picture.Width * scale + 2 * border, picture.Height * scale + 2 * border, 255);
    const uint8_t flip = inverted ? 0xFF : 0x00;
    for (int32_t y = 0; y < picture.Height * scale; ++y) {
        uint8_t* row = Row(copy, y + border) + border;
        const uint8_t* source = Row(picture, y / scale);
        for (int32_t x = 0; x < picture.Width * scale; ++x)
            row[x] = static_cast<uint8_t>(source[x / scale] ^ flip);
    }
    return copy;
}
