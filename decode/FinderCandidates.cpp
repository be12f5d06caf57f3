#include "FinderCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// The runs down the column through (x, y) around the centre run, which must have the colour
// at (x, y); returns the module size they suggest or 0, and the centre row found.
double VerticalFinder(const TGreyPicture& picture, int32_t x, int32_t y, int32_t& centre) {
    const uint8_t colour = picture.At(x, y);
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
        const uint8_t c = picture.At(x, at);
        while (at >= 0 && picture.At(x, at) == c) --at;
        runs[r] = start - at;
    }
    at = bottom + 1;
    for (int r = 3; r < 5; ++r) {
        const int32_t start = at;
        if (at >= picture.Height) return 0;
        const uint8_t c = picture.At(x, at);
        while (at < picture.Height && picture.At(x, at) == c) ++at;
        runs[r] = at - start;
    }
    centre = (top + bottom) / 2;
    return FinderRatio(runs);
}

// Where the run of the colour at row[x] ends: whole words of that colour at a time, as most
// of a screen lies in wide runs.
int32_t RunEnd(const uint8_t* row, int32_t x, int32_t width) {
    const uint8_t colour = row[x];
    const uint64_t word = colour * uint64_t{0x0101010101010101};
    int32_t end = x + 1;
    for (uint64_t next = 0; end + 8 <= width; end += 8) {
        std::memcpy(&next, row + end, 8);
        if (next != word) break;
    }
    while (end < width && row[end] == colour) ++end;
    return end;
}

}  // namespace

std::vector<TFinderCandidate> FindFinderCandidates(const TGreyPicture& picture) {
    std::vector<TFinderCandidate> found;
    std::vector<int32_t> runs;
    std::vector<int32_t> starts;
    for (int32_t y = 0; y < picture.Height; ++y) {
        runs.clear();
        starts.clear();
        const uint8_t* row = picture.Pixels.data() + static_cast<size_t>(y) * picture.Width;
        for (int32_t x = 0; x < picture.Width;) {
            const int32_t end = RunEnd(row, x, picture.Width);
            runs.push_back(end - x);
            starts.push_back(x);
            x = end;
        }
        for (size_t i = 0; i + 5 <= runs.size(); ++i) {
            const double module = FinderRatio(&runs[i]);
            if (module == 0) continue;
            const int32_t x = starts[i + 2] + runs[i + 2] / 2;
            int32_t centre = y;
            const double down = VerticalFinder(picture, x, y, centre);
            if (down == 0 || down > 2 * module || module > 2 * down) continue;
            const bool lightOnDark = row[x] != 0;
            const double size = (module + down) / 2;
            // The same finder seen on an earlier row: counted there.
            auto same = std::find_if(found.rbegin(), found.rend(), [&](const TFinderCandidate& c) {
                return c.LightOnDark == lightOnDark && std::abs(c.X - x) <= 2 * c.Module &&
                       std::abs(c.Y - centre) <= 2 * c.Module && c.Module < 1.5 * size &&
                       size < 1.5 * c.Module;
            });
            if (same != found.rend()) {
                ++same->Rows;
                continue;
            }
            found.push_back({x, centre, size, lightOnDark, 1});
        }
    }
    return found;
}
