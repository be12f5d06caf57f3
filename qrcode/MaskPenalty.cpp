// The four mask penalty rules and their sum. They work on the matrix's rows and columns as bit
// sets (ModuleLines.h), 64 modules per operation; the forms on a TByteMatrix pack it first.
#include <cmath>
#include <cstdlib>

#include "Encoder.h"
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

// Rule 4 from the number of dark modules.
int32_t DarkBalanceOf(int64_t dark, int32_t width, int32_t height) {
    const double total = static_cast<double>(width) * height;
    if (total == 0) return 0;
    const double percent = static_cast<double>(dark) / total * 100.0;
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int32_t>(std::nearbyint(std::abs(percent - 50.0) / 50.0));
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

// f(line, range) summed over the rows, then the columns; range has the bits from `from` to
// the line's last module set.
template <int32_t N, typename F>
int32_t SumOverLines(const TModuleLines<N>& m, int32_t from, F f) {
    int32_t sum = 0;
    const TLine<N> alongRow = TLine<N>::Range(from, m.Width);
    const TLine<N> alongColumn = TLine<N>::Range(from, m.Height);
    for (int32_t y = 0; y < m.Height; ++y) sum += f(m.Rows[y], alongRow);
    for (int32_t x = 0; x < m.Width; ++x) sum += f(m.Columns[x], alongColumn);
    return sum;
}

}  // namespace

template <int32_t N>
int32_t TEncoder::RunPenalty(const TModuleLines<N>& m) {
    return SumOverLines(
        m, 1, [](const auto& line, const auto& range) { return RunPenaltyOf(line, range); });
}

template <int32_t N>
int32_t TEncoder::BlockPenalty(const TModuleLines<N>& m) {
    int32_t blocks = 0;
    const TLine<N> beforeLast = TLine<N>::Range(0, m.Width - 1);
    for (int32_t y = 0; y + 1 < m.Height; ++y) {
        blocks += BlocksOf(m.Rows[y], m.Rows[y + 1], beforeLast);
    }
    return kN2 * blocks;
}

template <int32_t N>
int32_t TEncoder::FinderLikePenalty(const TModuleLines<N>& m) {
    return kN3 * SumOverLines(m, 0, [](const auto& line, const auto& range) {
               return FinderLikeOf(line, range);
           });
}

template <int32_t N>
int32_t TEncoder::DarkBalancePenalty(const TModuleLines<N>& m) {
    int64_t dark = 0;
    for (int32_t y = 0; y < m.Height; ++y) dark += m.Rows[y].Count();
    return DarkBalanceOf(dark, m.Width, m.Height);
}

template <int32_t N>
int32_t TEncoder::MaskPenalty(const TModuleLines<N>& m, int32_t bound) {
    // No rule subtracts, so a sum that has reached the bound stays there: the rules that
    // cost least for the points they usually give come first.
    int32_t penalty = BlockPenalty(m);
    if (penalty < bound) penalty += RunPenalty(m);
    if (penalty < bound) penalty += FinderLikePenalty(m);
    if (penalty < bound) penalty += DarkBalancePenalty(m);
    return penalty;
}

// For the lines of the three symbol sizes, up to 64, 128 and 192 modules, as the mask choice
// holds them.
template int32_t TEncoder::MaskPenalty(const TModuleLines<1>&, int32_t);
template int32_t TEncoder::MaskPenalty(const TModuleLines<2>&, int32_t);
template int32_t TEncoder::MaskPenalty(const TModuleLines<3>&, int32_t);

int32_t TEncoder::MaskPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return MaskPenalty(lines); });
}

int32_t TEncoder::RunPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return RunPenalty(lines); });
}

int32_t TEncoder::BlockPenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return BlockPenalty(lines); });
}

int32_t TEncoder::FinderLikePenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return FinderLikePenalty(lines); });
}

int32_t TEncoder::DarkBalancePenalty(const TByteMatrix& matrix) {
    return WithLines(matrix, [](const auto& lines) { return DarkBalancePenalty(lines); });
}
