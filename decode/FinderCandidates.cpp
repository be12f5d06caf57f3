#include "FinderCandidates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "PictureCopies.h"

namespace {

// Whether five runs stand in the ratio 1 : 1 : 3 : 1 : 1, each within three quarters of a
// module (anti-aliased and scaled symbols have uneven runs); returns the module size or 0.
double FinderRatio(const int32_t runs[5]) {
    const int32_t total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
    if (total < 7) return 0;
    const double module = total / 7.0, slack = 0.75 * module + 0.5;
    const double expected[5] = {module, module, 3 * module, module, module};
    for (int i = 0; i < 5; ++i)
        if (std::abs(runs[i] - expected[i]) > (i == 2 ? 2 * slack : slack)) return 0;
    return module;
}

// The local threshold of a picture, a bit a pixel (set for white), 64 pixels a word: an
// eighth of the memory of a copy, and runs of one colour are stepped over a word at a time.
class TBlackAndWhite {
public:
    TBlackAndWhite(int32_t width, int32_t height)
        : Width(width),
          Height(height),
          Stride((width + 63) / 64),
          Words(static_cast<size_t>(Stride) * static_cast<size_t>(height), 0) {}

    bool At(int32_t x, int32_t y) const { return (RowWords(y)[x / 64] >> (x % 64)) & 1; }

    // Row y from pixels of 0 and 255.
    void SetRow(int32_t y, const uint8_t* row) {
        uint64_t* words = Words.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
        for (int32_t x = 0; x < Width; x += 8) {
            // The low bits of eight pixels, pixel i's at bit 8i, gathered by a product that
            // brings each to bit 56 + i.
            uint64_t bytes = 0;
            if (x + 8 <= Width && std::endian::native == std::endian::little) {
                std::memcpy(&bytes, row + x, 8);
                bytes &= 0x0101010101010101;
            } else {
                for (int32_t i = 0; i < 8 && x + i < Width; ++i)
                    bytes |= uint64_t{row[x + i] & 1u} << (8 * i);
            }
            words[x / 64] |= ((bytes * 0x0102040810204080) >> 56) << (x % 64);
        }
    }

    // Where the run of the colour at (x, y) along its row ends.
    int32_t RunEnd(int32_t x, int32_t y) const {
        if (x + 1 >= Width) return Width;
        const uint64_t* words = RowWords(y);
        const uint64_t colour = At(x, y) ? ~uint64_t{0} : 0;
        int32_t index = (x + 1) / 64;
        // The pixels of the other colour from x + 1 on; those past the width count as either.
        uint64_t other = (words[index] ^ colour) & (~uint64_t{0} << ((x + 1) % 64));
        while (other == 0) {
            if (++index == Stride) return Width;
            other = words[index] ^ colour;
        }
        return std::min(Width, index * 64 + std::countr_zero(other));
    }

    const int32_t Width, Height;

private:
    const uint64_t* RowWords(int32_t y) const {
        return Words.data() + static_cast<size_t>(y) * static_cast<size_t>(Stride);
    }
    const int32_t Stride;
    std::vector<uint64_t> Words;
};

// The runs down the column through (x, y) around the centre run, which must have the colour
// at (x, y); returns the module size they suggest or 0, and the centre row found.
double VerticalFinder(const TBlackAndWhite& picture, int32_t x, int32_t y, int32_t& centre) {
    const bool colour = picture.At(x, y);
    int32_t runs[5] = {0, 0, 0, 0, 0};
    // Up from y: the centre run's upper part, then two runs; likewise down.
    int32_t top = y, bottom = y;
    while (top > 0 && picture.At(x, top - 1) == colour) --top;
    while (bottom + 1 < picture.Height && picture.At(x, bottom + 1) == colour) ++bottom;
    runs[2] = bottom - top + 1;
    int32_t at = top - 1;
    for (int r = 1; r >= 0; --r) {
        const int32_t start = at;
        if (at < 0) return 0;
        const bool c = picture.At(x, at);
        while (at >= 0 && picture.At(x, at) == c) --at;
        runs[r] = start - at;
    }
    at = bottom + 1;
    for (int r = 3; r < 5; ++r) {
        const int32_t start = at;
        if (at >= picture.Height) return 0;
        const bool c = picture.At(x, at);
        while (at < picture.Height && picture.At(x, at) == c) ++at;
        runs[r] = at - start;
    }
    centre = (top + bottom) / 2;
    return FinderRatio(runs);
}

}  // namespace

std::vector<TFinderCandidate> FindFinderCandidates(const TGreyPicture& picture, int32_t radius,
                                                   int32_t offset) {
    if (picture.Width == 0 || picture.Height == 0) return {};
    // Across each row as it is thresholded; down the columns once all rows are there, in the
    // order the rows found them.
    TBlackAndWhite blackAndWhite(picture.Width, picture.Height);
    TLocalThresholdRows threshold(picture, radius, offset);
    struct TAcross {
        int32_t X, Y;
        double Module;
    };
    std::vector<TAcross> across;
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width));
    std::vector<int32_t> runs;
    std::vector<int32_t> starts;
    for (int32_t y = 0; y < picture.Height; ++y) {
        threshold.Next(row.data());
        blackAndWhite.SetRow(y, row.data());
        runs.clear();
        starts.clear();
        for (int32_t x = 0; x < picture.Width;) {
            const int32_t end = blackAndWhite.RunEnd(x, y);
            runs.push_back(end - x);
            starts.push_back(x);
            x = end;
        }
        for (size_t i = 0; i + 5 <= runs.size(); ++i) {
            const double module = FinderRatio(&runs[i]);
            if (module != 0) across.push_back({starts[i + 2] + runs[i + 2] / 2, y, module});
        }
    }
    std::vector<TFinderCandidate> found;
    for (const TAcross& a : across) {
        int32_t centre = a.Y;
        const double down = VerticalFinder(blackAndWhite, a.X, a.Y, centre);
        if (down == 0 || down > 2 * a.Module || a.Module > 2 * down) continue;
        const bool lightOnDark = blackAndWhite.At(a.X, a.Y);
        const double size = (a.Module + down) / 2;
        // The same finder seen on an earlier row: counted there.
        auto same = std::find_if(found.rbegin(), found.rend(), [&](const TFinderCandidate& c) {
            return c.LightOnDark == lightOnDark && std::abs(c.X - a.X) <= 2 * c.Module &&
                   std::abs(c.Y - centre) <= 2 * c.Module && c.Module < 1.5 * size &&
                   size < 1.5 * c.Module;
        });
        if (same != found.rend()) {
            ++same->Rows;
            continue;
        }
        found.push_back({a.X, centre, size, lightOnDark, 1});
    }
    return found;
}
