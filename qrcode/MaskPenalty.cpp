// Mask choice: every mask is tried and scored; the lowest penalty wins.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Encoder.h"
#include "MatrixUtil.h"

namespace {

constexpr int32_t kN1 = 3;   // a run of five, plus one per further module
constexpr int32_t kN2 = 3;   // each 2 x 2 block of one colour
constexpr int32_t kN3 = 40;  // each finder-like pattern

const uint8_t* Row(const T2DByteArray& cells, int32_t y) {
    return cells[static_cast<size_t>(y)].data();
}

// Scores one module of a run; runLength is the run's length including this module.
int32_t RunStep(int32_t runLength) {
    if (runLength == 5) return kN1;
    return runLength > 5 ? 1 : 0;
}

bool IsFinderLike(const uint8_t* m, int32_t stride) {
    return m[0] == 1 && m[stride] == 0 && m[2 * stride] == 1 && m[3 * stride] == 1 &&
           m[4 * stride] == 1 && m[5 * stride] == 0 && m[6 * stride] == 1;
}

bool FourLight(const uint8_t* m, int32_t stride) {
    return m[0] == 0 && m[stride] == 0 && m[2 * stride] == 0 && m[3 * stride] == 0;
}

// The pattern at position i of a line of length n (cells p, one step apart by stride), with
// four light modules inside the symbol after or before it.
bool FinderLikeAt(const uint8_t* p, int32_t stride, int32_t i, int32_t n) {
    if (i + 6 >= n || !IsFinderLike(p, stride)) return false;
    return (i + 10 < n && FourLight(p + 7 * stride, stride)) ||
           (i >= 4 && FourLight(p - 4 * stride, stride));
}

// The cells in one contiguous block, so that a column is a line with a stride.
std::vector<uint8_t> Flatten(const T2DByteArray& cells, int32_t width, int32_t height) {
    std::vector<uint8_t> flat(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        std::copy_n(Row(cells, y), width, flat.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    return flat;
}

}  // namespace

int32_t TEncoder::SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t versionNumber, TByteMatrix& matrix) {
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    // The eight builds differ only in the mask and the format information.
    TUnmaskedSymbol symbol(matrix.Width());
    TMatrixUtil util;
    util.PrepareUnmasked(dataBits, versionNumber, symbol);
    for (int32_t mask = 0; mask < 8; ++mask) {
        util.ApplyMask(symbol, ecLevel, mask, matrix);
        const int32_t penalty = MaskPenalty(matrix);
        if (penalty < minPenalty) {
            minPenalty = penalty;
            best = mask;
        }
    }
    return best;
}

int32_t TEncoder::MaskPenalty(const TByteMatrix& matrix) {
    return RunPenalty(matrix) + BlockPenalty(matrix) + FinderLikePenalty(matrix) +
           DarkBalancePenalty(matrix);
}

int32_t TEncoder::RunPenalty(const TByteMatrix& matrix) {
    const T2DByteArray& cells = matrix.GetArray();
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    int32_t penalty = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = Row(cells, y);
        int32_t runLength = 1;
        for (int32_t x = 1; x < width; ++x) {
            runLength = row[x] == row[x - 1] ? runLength + 1 : 1;
            penalty += RunStep(runLength);
        }
    }
    // Columns, scanned row by row with one running length per column.
    std::vector<int32_t> runLengths(static_cast<size_t>(width), 1);
    for (int32_t y = 1; y < height; ++y) {
        const uint8_t* row = Row(cells, y);
        const uint8_t* above = Row(cells, y - 1);
        for (int32_t x = 0; x < width; ++x) {
            int32_t& runLength = runLengths[static_cast<size_t>(x)];
            runLength = row[x] == above[x] ? runLength + 1 : 1;
            penalty += RunStep(runLength);
        }
    }
    return penalty;
}

int32_t TEncoder::BlockPenalty(const TByteMatrix& matrix) {
    const T2DByteArray& cells = matrix.GetArray();
    int32_t penalty = 0;
    for (int32_t y = 0; y + 1 < matrix.Height(); ++y) {
        const uint8_t* top = Row(cells, y);
        const uint8_t* bottom = Row(cells, y + 1);
        for (int32_t x = 0; x + 1 < matrix.Width(); ++x) {
            const uint8_t v = top[x];
            if (v == top[x + 1] && v == bottom[x] && v == bottom[x + 1]) penalty += kN2;
        }
    }
    return penalty;
}

int32_t TEncoder::FinderLikePenalty(const TByteMatrix& matrix) {
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    const std::vector<uint8_t> flat = Flatten(matrix.GetArray(), width, height);
    int32_t penalty = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = flat.data() + static_cast<std::ptrdiff_t>(y) * width + x;
            if (*p != 1) continue;  // every pattern starts dark
            if (FinderLikeAt(p, 1, x, width)) penalty += kN3;
            if (FinderLikeAt(p, width, y, height)) penalty += kN3;
        }
    }
    return penalty;
}

int32_t TEncoder::DarkBalancePenalty(const TByteMatrix& matrix) {
    const T2DByteArray& cells = matrix.GetArray();
    int64_t dark = 0;
    for (int32_t y = 0; y < matrix.Height(); ++y) {
        const uint8_t* row = Row(cells, y);
        for (int32_t x = 0; x < matrix.Width(); ++x) dark += row[x] == 1 ? 1 : 0;
    }
    const double total = static_cast<double>(matrix.Width()) * matrix.Height();
    if (total == 0) return 0;
    const double percent = static_cast<double>(dark) / total * 100.0;
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(std::abs(percent - 50.0) / 50.0));
}
