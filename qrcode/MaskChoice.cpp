// The mask choice: every mask is tried on one shared placement of the symbol and scored; the
// lowest penalty wins. The eight trials are made on bit sets (ModuleLines.h): the unmasked
// symbol is packed once and each mask is applied 64 modules at a time.
#include <array>
#include <limits>

#include "Encoder.h"
#include "MatrixUtil.h"
#include "ModuleLines.h"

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

// The eight trial symbols, made from one packed unmasked symbol.
template <int32_t N>
class TMaskTrials {
public:
    explicit TMaskTrials(const TUnmaskedSymbol& symbol) : size_(symbol.Cells.Width()) {
        unmasked_.Assign(symbol.Cells.GetArray(), size_, size_);
        isData_.Assign(size_, size_, [&symbol, this](int32_t y) {
            return symbol.IsData + static_cast<size_t>(y) * static_cast<size_t>(size_);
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

template <int32_t N>
int32_t SelectMaskOf(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel) {
    const TMaskTrials<N> trials(symbol);
    TModuleLines<N> trial;
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    for (int32_t mask = 0; mask < 8; ++mask) {
        trials.Build(ecLevel, mask, trial);
        const int32_t penalty = TEncoder::MaskPenalty(trial);
        if (penalty < minPenalty) {  // on a tie the lower mask stays
            minPenalty = penalty;
            best = mask;
        }
    }
    return best;
}

// The first mask of the lowest penalty for a symbol placed once.
int32_t SelectMaskOn(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel) {
    const TByteMatrix& cells = symbol.Cells;
    switch (module_lines::WordsFor(cells.Width(), cells.Height())) {
        case 0:
        case 1:
            return SelectMaskOf<1>(symbol, ecLevel);
        case 2:
            return SelectMaskOf<2>(symbol, ecLevel);
        default:
            return SelectMaskOf<3>(symbol, ecLevel);
    }
}

}  // namespace

int32_t TEncoder::SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t versionNumber, TByteMatrix& matrix) {
    TMatrixUtil util;
    TUnmaskedSymbol symbol(matrix);
    util.PrepareUnmasked(dataBits, versionNumber, symbol);
    const int32_t best = SelectMaskOn(symbol, ecLevel);
    util.ApplyMask(symbol, ecLevel, 7, matrix);
    return best;
}
