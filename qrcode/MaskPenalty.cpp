// Mask choice: every mask is tried and scored; the lowest penalty wins. The rules work on the
// matrix's rows and columns as bit sets (ModuleLines.h), and the eight trials are made on bit
// sets too: the unmasked symbol is packed once and each mask is applied 64 modules at a time.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Encoder.h"
#include "MaskChoice.h"
#include "MatrixUtil.h"
#include "ModuleLines.h"

namespace {

using module_lines::TLine;
using module_lines::TModuleLines;

constexpr int32_t kN1 = 3;   // a run of five, plus one per further module
constexpr int32_t kN2 = 3;   // each 2 x 2 block of one colour
constexpr int32_t kN3 = 40;  // each finder-like pattern

// Rule 1 on one line; afterFirst has the bits 1 to n - 1 of the line's n modules set. A run of
// k >= 5 scores 3 + (k - 5): one point for each of its k - 4 windows of five equal modules,
// plus 2 for the first of them.
template <int32_t N>
inline int32_t RunPenaltyOf(const TLine<N>& line, const TLine<N>& afterFirst) {
    static_assert(kN1 == 3, "the first window's two extra points are two marks");
    const TLine<N> equalToPrevious = ~(line ^ line.Behind(1)) & afterFirst;
    // Bit i: the modules i - 4 to i are equal.
    const TLine<N> fiveEqual = equalToPrevious & equalToPrevious.Behind(1) &
                               equalToPrevious.Behind(2) & equalToPrevious.Behind(3);
    const TLine<N> firstOfRun = fiveEqual & ~fiveEqual.Behind(1);
    // The first window of a run ends at i, so no window ends at i - 1 or i - 2 (each would
    // hold the module before the run): the two extra points are marked there and the whole
    // score is one count.
    return (fiveEqual | firstOfRun.Ahead(1) | firstOfRun.Ahead(2)).Count();
}

// Rule 2 on two neighbouring lines: each 2 x 2 block of one colour; beforeLast has the bits
// 0 to n - 2 of the lines' n modules set.
template <int32_t N>
inline int32_t BlocksOf(const TLine<N>& first, const TLine<N>& second, const TLine<N>& beforeLast) {
    const TLine<N> across = ~(first ^ second);
    const TLine<N> along = ~(first ^ first.Ahead(1));
    return (across & across.Ahead(1) & along & beforeLast).Count();
}

// Rule 3 on one line: 1011101 starting at i, with four light modules inside the line after it
// or before it; inside has the bits of the line's modules set.
template <int32_t N>
inline int32_t FinderLikeOf(const TLine<N>& dark, const TLine<N>& inside) {
    const TLine<N> light = ~dark & inside;
    const TLine<N> pattern = dark & light.Ahead(1) & dark.Ahead(2) & dark.Ahead(3) & dark.Ahead(4) &
                             light.Ahead(5) & dark.Ahead(6);
    if (pattern.None()) return 0;  // the usual case: no line of modules is checked further
    const TLine<N> lightAfter = light.Ahead(7) & light.Ahead(8) & light.Ahead(9) & light.Ahead(10);
    const TLine<N> lightBefore =
        light.Behind(1) & light.Behind(2) & light.Behind(3) & light.Behind(4);
    return (pattern & (lightAfter | lightBefore)).Count();
}

template <int32_t N>
int32_t RunPenaltyOf(const TModuleLines<N>& m) {
    int32_t penalty = 0;
    const TLine<N> rowAfterFirst = TLine<N>::Range(1, m.Width);
    const TLine<N> columnAfterFirst = TLine<N>::Range(1, m.Height);
    for (int32_t y = 0; y < m.Height; ++y) penalty += RunPenaltyOf(m.Rows[y], rowAfterFirst);
    for (int32_t x = 0; x < m.Width; ++x) penalty += RunPenaltyOf(m.Columns[x], columnAfterFirst);
    return penalty;
}

template <int32_t N>
int32_t BlockPenaltyOf(const TModuleLines<N>& m) {
    int32_t blocks = 0;
    const TLine<N> beforeLast = TLine<N>::Range(0, m.Width - 1);
    for (int32_t y = 0; y + 1 < m.Height; ++y) {
        blocks += BlocksOf(m.Rows[y], m.Rows[y + 1], beforeLast);
    }
    return kN2 * blocks;
}

template <int32_t N>
int32_t FinderLikePenaltyOf(const TModuleLines<N>& m) {
    int32_t found = 0;
    const TLine<N> row = TLine<N>::Range(0, m.Width);
    const TLine<N> column = TLine<N>::Range(0, m.Height);
    for (int32_t y = 0; y < m.Height; ++y) found += FinderLikeOf(m.Rows[y], row);
    for (int32_t x = 0; x < m.Width; ++x) found += FinderLikeOf(m.Columns[x], column);
    return kN3 * found;
}

// Rule 4 from the number of dark modules.
int32_t DarkBalanceOf(int64_t dark, int32_t width, int32_t height) {
    const double total = static_cast<double>(width) * height;
    if (total == 0) return 0;
    const double percent = static_cast<double>(dark) / total * 100.0;
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(std::abs(percent - 50.0) / 50.0));
}

template <int32_t N>
int32_t DarkBalancePenaltyOf(const TModuleLines<N>& m) {
    int64_t dark = 0;
    for (int32_t y = 0; y < m.Height; ++y) dark += m.Rows[y].Count();
    return DarkBalanceOf(dark, m.Width, m.Height);
}

// The four rules in one pass over the rows and one over the columns, the sum of the rule
// functions above.
template <int32_t N>
int32_t MaskPenaltyOf(const TModuleLines<N>& m) {
    const TLine<N> row = TLine<N>::Range(0, m.Width);
    const TLine<N> rowAfterFirst = TLine<N>::Range(1, m.Width);
    const TLine<N> rowBeforeLast = TLine<N>::Range(0, m.Width - 1);
    int32_t runs = 0;
    int32_t blocks = 0;
    int32_t finderLike = 0;
    int64_t dark = 0;
    for (int32_t y = 0; y < m.Height; ++y) {
        const TLine<N>& line = m.Rows[y];
        runs += RunPenaltyOf(line, rowAfterFirst);
        finderLike += FinderLikeOf(line, row);
        dark += line.Count();
        if (y + 1 < m.Height) blocks += BlocksOf(line, m.Rows[y + 1], rowBeforeLast);
    }
    const TLine<N> column = TLine<N>::Range(0, m.Height);
    const TLine<N> columnAfterFirst = TLine<N>::Range(1, m.Height);
    for (int32_t x = 0; x < m.Width; ++x) {
        runs += RunPenaltyOf(m.Columns[x], columnAfterFirst);
        finderLike += FinderLikeOf(m.Columns[x], column);
    }
    return runs + kN2 * blocks + kN3 * finderLike + DarkBalanceOf(dark, m.Width, m.Height);
}

// Calls f with the matrix as module lines of the fewest words that hold it.
template <typename F>
int32_t WithLines(const TByteMatrix& matrix, F f) {
    switch (module_lines::WordsFor(matrix.Width(), matrix.Height())) {
        case 0:
        case 1:
            return f(TModuleLines<1>(matrix));
        case 2:
            return f(TModuleLines<2>(matrix));
        default:
            return f(TModuleLines<3>(matrix));
    }
}

// Along a row every mask repeats after 6 modules and from row to row after 12; along a column
// it repeats after 12 modules and from column to column after 6. Each pattern is given for
// the three words of the longest line, so that a trial only looks its lines up.
struct TMaskLines {
    uint64_t Row[8][12][3];    // [mask][row mod 12][word]
    uint64_t Column[8][6][3];  // [mask][column mod 6][word]
};

// Word i of a line whose module k is set where the mask inverts module k of the line.
template <typename IsInverted>
constexpr uint64_t MaskWord(int32_t i, IsInverted isInverted) {
    uint64_t word = 0;
    for (int32_t b = 0; b < 64; ++b) word |= uint64_t{isInverted(64 * i + b)} << b;
    return word;
}

constexpr TMaskLines MakeMaskLines() {
    TMaskLines lines{};
    for (int32_t mask = 0; mask < 8; ++mask) {
        for (int32_t i = 0; i < 3; ++i) {
            for (int32_t y = 0; y < 12; ++y) {
                lines.Row[mask][y][i] =
                    MaskWord(i, [&](int32_t x) { return TMatrixUtil::MaskCondition(mask, x, y); });
            }
            for (int32_t x = 0; x < 6; ++x) {
                lines.Column[mask][x][i] =
                    MaskWord(i, [&](int32_t y) { return TMatrixUtil::MaskCondition(mask, x, y); });
            }
        }
    }
    return lines;
}

constexpr TMaskLines kMaskLines = MakeMaskLines();

template <int32_t N>
TLine<N> LineOf(const uint64_t (&words)[3]) {
    TLine<N> line;
    for (int32_t i = 0; i < N; ++i) line.W[static_cast<size_t>(i)] = words[i];
    return line;
}

// The eight trial symbols, made from one packed unmasked symbol.
template <int32_t N>
class TMaskTrials {
public:
    explicit TMaskTrials(const TUnmaskedSymbol& symbol) : size_(symbol.Cells.Width()) {
        unmasked_.Assign(symbol.Cells.GetArray(), size_, size_);
        isData_.Assign(size_, size_, [&symbol, this](int32_t y) {
            return symbol.IsData.data() + static_cast<size_t>(y) * static_cast<size_t>(size_);
        });
        const std::array<TFormatCell, 30> cells = TMatrixUtil::FormatInfoCells(size_);
        for (size_t i = 0; i < cells.size(); ++i) {
            const TFormatCell& cell = cells[i];
            // Light here, so that a trial only needs to add its dark format modules.
            unmasked_.Set(cell.X, cell.Y, false);
            formatModules_[i] = {cell.Bit,
                                 cell.Y,
                                 cell.X >> 6,
                                 uint64_t{1} << (cell.X & 63),
                                 cell.X,
                                 cell.Y >> 6,
                                 uint64_t{1} << (cell.Y & 63)};
        }
    }

    // The symbol with this mask and the format information of this level and mask.
    void Build(const TErrorCorrectionLevel& ecLevel, int32_t mask, TModuleLines<N>& out) const {
        out.Width = size_;
        out.Height = size_;
        for (int32_t y = 0, phase = 0; y < size_; ++y, phase = phase == 11 ? 0 : phase + 1) {
            out.Rows[y] =
                unmasked_.Rows[y] ^ (LineOf<N>(kMaskLines.Row[mask][phase]) & isData_.Rows[y]);
        }
        for (int32_t x = 0, phase = 0; x < size_; ++x, phase = phase == 5 ? 0 : phase + 1) {
            out.Columns[x] = unmasked_.Columns[x] ^
                             (LineOf<N>(kMaskLines.Column[mask][phase]) & isData_.Columns[x]);
        }
        const auto word = static_cast<uint32_t>(TMatrixUtil::FormatInfoWord(ecLevel, mask));
        for (const TFormatModule& f : formatModules_) {
            const uint64_t dark = 0 - static_cast<uint64_t>((word >> f.Bit) & 1u);
            out.Rows[static_cast<size_t>(f.Row)].W[static_cast<size_t>(f.RowWord)] |=
                f.RowBit & dark;
            out.Columns[static_cast<size_t>(f.Column)].W[static_cast<size_t>(f.ColumnWord)] |=
                f.ColumnBit & dark;
        }
    }

private:
    // A format module with its bit in its row's and in its column's line.
    struct TFormatModule {
        int32_t Bit;  // of the format word
        int32_t Row, RowWord;
        uint64_t RowBit;
        int32_t Column, ColumnWord;
        uint64_t ColumnBit;
    };

    int32_t size_;
    std::array<TFormatModule, 30> formatModules_;
    TModuleLines<N> unmasked_;  // format modules light
    TModuleLines<N> isData_;
};

// The first mask of the lowest penalty; matrix (the symbol's cells) is then overwritten with
// the symbol built with the best mask, or with mask 7 when not leaveBest.
template <int32_t N>
int32_t ChooseMask(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel,
                   bool leaveBest, TByteMatrix& matrix) {
    const TMaskTrials<N> trials(symbol);
    TModuleLines<N> trial;
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    for (int32_t mask = 0; mask < 8; ++mask) {
        trials.Build(ecLevel, mask, trial);
        const int32_t penalty = MaskPenaltyOf(trial);
        if (penalty < minPenalty) {
            minPenalty = penalty;
            best = mask;
        }
    }
    if (leaveBest) trials.Build(ecLevel, best, trial);
    trial.CopyTo(matrix);
    return best;
}

int32_t ChooseMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                   int32_t versionNumber, bool leaveBest, TByteMatrix& matrix) {
    TUnmaskedSymbol symbol(matrix);
    TMatrixUtil().PrepareUnmasked(dataBits, versionNumber, symbol);
    switch (module_lines::WordsFor(matrix.Width(), matrix.Height())) {
        case 0:
        case 1:
            return ChooseMask<1>(symbol, ecLevel, leaveBest, matrix);
        case 2:
            return ChooseMask<2>(symbol, ecLevel, leaveBest, matrix);
        default:
            return ChooseMask<3>(symbol, ecLevel, leaveBest, matrix);
    }
}

}  // namespace

int32_t mask_choice::BuildWithBestMask(const TBitArray& dataBits,
                                       const TErrorCorrectionLevel& ecLevel, int32_t versionNumber,
                                       TByteMatrix& matrix) {
    return ChooseMask(dataBits, ecLevel, versionNumber, true, matrix);
}

int32_t TEncoder::SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t versionNumber, TByteMatrix& matrix) {
    return ChooseMask(dataBits, ecLevel, versionNumber, false, matrix);
}

int32_t TEncoder::MaskPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return MaskPenaltyOf(lines); });
}

int32_t TEncoder::RunPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return RunPenaltyOf(lines); });
}

int32_t TEncoder::BlockPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return BlockPenaltyOf(lines); });
}

int32_t TEncoder::FinderLikePenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return FinderLikePenaltyOf(lines); });
}

int32_t TEncoder::DarkBalancePenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return DarkBalancePenaltyOf(lines); });
}
