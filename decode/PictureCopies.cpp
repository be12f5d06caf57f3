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

}  // namespace

TGreyPicture Cropped(const TGreyPicture& picture, const TPictureArea& area) {
    TGreyPicture crop = Sized(area.Width, area.Height, 255);
    for (int32_t y = 0; y < area.Height; ++y) {
        const uint8_t* from = Row(picture, area.Y + y) + area.X;
        std::copy(from, from + area.Width, Row(crop, y));
    }
    return crop;
}

TGreyPicture LocalThreshold(const TGreyPicture& picture, int32_t radius, int32_t offset) {
    const int32_t width = picture.Width, height = picture.Height;
    TGreyPicture out = Sized(width, height, 255);
    if (width == 0 || height == 0) return out;
    // Column sums over the rows of the window, slid down the picture; each output row then
    // slides a window along them. Pixels past the edges repeat the edge.
    std::vector<uint32_t> columns(static_cast<size_t>(width), 0);
    auto addRow = [&](int32_t y, int sign) {
        const uint8_t* row = Row(picture, std::clamp(y, 0, height - 1));
        for (int32_t x = 0; x < width; ++x)
            columns[static_cast<size_t>(x)] += static_cast<uint32_t>(sign * row[x]);
    };
    for (int32_t y = -radius; y <= radius; ++y) addRow(y, 1);
    const int64_t side = 2 * int64_t{radius} + 1, area = side * side;
    for (int32_t y = 0; y < height; ++y) {
        auto column = [&](int32_t x) { return columns[static_cast<size_t>(std::clamp(x, 0, width - 1))]; };
        int64_t sum = 0;
        for (int32_t x = -radius; x <= radius; ++x) sum += column(x);
        const uint8_t* in = Row(picture, y);
        uint8_t* row = Row(out, y);
        for (int32_t x = 0; x < width; ++x) {
            // dark when pixel + offset < mean, in whole numbers: (pixel + offset) * area < sum
            if ((int64_t{in[x]} + offset) * area < sum) row[x] = 0;
            sum += int64_t{column(x + radius + 1)} - int64_t{column(x - radius)};
        }
        addRow(y + radius + 1, 1);
        addRow(y - radius, -1);
    }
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
        const std::vector<int32_t>*rows[4] = {&doubledRow(y - 2), &doubledRow(y - 1),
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

TGreyPicture Halved(const TGreyPicture& picture) {
    const int32_t width = (picture.Width + 1) / 2, height = (picture.Height + 1) / 2;
    TGreyPicture out = Sized(width, height, 255);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* top = Row(picture, 2 * y);
        const uint8_t* bottom = Row(picture, std::min(2 * y + 1, picture.Height - 1));
        uint8_t* row = Row(out, y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t left = 2 * x, right = std::min(2 * x + 1, picture.Width - 1);
            row[x] = static_cast<uint8_t>((top[left] + top[right] + bottom[left] + bottom[right] + 2) / 4);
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
