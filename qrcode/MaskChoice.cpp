// The mask choice: every mask is tried and scored; the lowest penalty wins. The eight trials
// are made on bit sets (ModuleLines.h): the version's layout, made once, receives the data
// bits once, and each mask is applied to it 64 modules at a time.
#include <array>
#include <limits>

#include "Encoder.h"
#include "MatrixUtil.h"
#include "ModuleLines.h"
#include "SymbolLayout.h"

namespace {

using module_lines::TLine;
using module_lines::TModuleLines;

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

// The first N words of each row of from, and of each column when withColumns.
template <int32_t N>
void CopyWords(const TModuleLines<3>& from, bool withColumns, TModuleLines<N>& to) {
    to.Width = from.Width;
    to.Height = from.Height;
    for (int32_t i = 0; i < from.Height; ++i) {
        for (int32_t w = 0; w < N; ++w) to.Rows[i].W[w] = from.Rows[i].W[w];
    }
    for (int32_t i = 0; withColumns && i < from.Width; ++i) {
        for (int32_t w = 0; w < N; ++w) to.Columns[i].W[w] = from.Columns[i].W[w];
    }
}

// The eight trial symbols, made from the version's layout with the data bits placed once.
template <int32_t N>
class TMaskTrials {
public:
    TMaskTrials(const symbol_layout::TLayout& layout, const TBitArray& dataBits)
        : size_(layout.Cells.Width()) {
        CopyWords(layout.Lines, false, unmasked_);  // format modules light
        CopyWords(layout.DataLines, true, isData_);
        // The data cells are light in the layout: only the dark bits are added to the rows,
        // and the columns are the rows transposed. The modules after the last bit stay light.
        symbol_layout::ForEachDataBit(
            layout, dataBits, [this](symbol_layout::TDataCell cell, uint32_t bit) {
                unmasked_.Rows[cell.Y].W[cell.X >> 6] |= uint64_t{bit} << (cell.X & 63);
            });
        unmasked_.ColumnsFromRows();
        const std::array<TFormatCell, 30> cells = TMatrixUtil::FormatInfoCells(size_);
        for (size_t i = 0; i < cells.size(); ++i) {
            const TFormatCell& cell = cells[i];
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

// The first mask of the lowest penalty; matrix is left holding the trial of mask 7.
template <int32_t N>
int32_t SelectMaskOf(const symbol_layout::TLayout& layout, const TBitArray& dataBits,
                     const TErrorCorrectionLevel& ecLevel, TByteMatrix& matrix) {
    const TMaskTrials<N> trials(layout, dataBits);
    TModuleLines<N> trial;
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    for (int32_t mask = 0; mask < 8; ++mask) {
        trials.Build(ecLevel, mask, trial);
        // A trial that reaches the lowest penalty so far cannot win: its sum may stop there.
        const int32_t penalty = TEncoder::MaskPenalty(trial, minPenalty);
        if (penalty < minPenalty) {  // on a tie the lower mask stays
            minPenalty = penalty;
            best = mask;
        }
    }
    trial.CopyTo(matrix);
    return best;
}

}  // namespace

int32_t TEncoder::SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t versionNumber, TByteMatrix& matrix) {
    const symbol_layout::TLayout& layout = symbol_layout::LayoutOf(versionNumber);
    switch (module_lines::WordsFor(matrix.Width(), matrix.Height())) {
        case 0:
        case 1:
            return SelectMaskOf<1>(layout, dataBits, ecLevel, matrix);
        case 2:
            return SelectMaskOf<2>(layout, dataBits, ecLevel, matrix);
        default:
            return SelectMaskOf<3>(layout, dataBits, ecLevel, matrix);
    }
}
