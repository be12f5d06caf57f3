/*
 * Builds a QR symbol as a matrix of 0 and 1 cells in two stages. The first lays the data bits over
 * the version's ready layout without a mask; the second XORs the mask into the data cells and
 * writes the format information, which depends on level and mask. The function-pattern steps work
 * on a matrix whose unset cells read as -1, and later steps use that mark to keep off what earlier
 * ones drew, so their order matters. Format and version words are computed here with their check
 * bits.
 */
#include "MatrixUtil.h"

#include <algorithm>
#include <cstring>

#include "SymbolLayout.h"

namespace {

using symbol_layout::LayoutOf;
using symbol_layout::TLayout;

constexpr uint8_t kEmpty = 255;

constexpr uint8_t kFinderPattern[7][7] = {
    {1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 0, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 1, 1, 1, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1},
};

// Drawn around its centre cell [2][2], hence the offset of 2 from the centre when it is placed.
constexpr uint8_t kAlignmentPattern[5][5] = {
    {1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1},
};

// The first copy of the format information, bit 0 first.
constexpr int32_t kFormatInfoCoordinates[15][2] = {
    {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
    {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8},
};

constexpr int32_t kFormatInfoPoly = 0x537;
// XORed over the finished format word: level bits 0 with mask 0 would otherwise give fifteen light
// modules.
constexpr int32_t kFormatInfoMask = 0x5412;
// Of degree 12, so the remainder fits the 12 bits appended after the version number; the format
// polynomial has degree 10 and leaves 10 bits.
constexpr int32_t kVersionInfoPoly = 0x1F25;

void EmbedFinderPattern(int32_t left, int32_t top, TByteMatrix& matrix) {
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x) matrix.SetValue(left + x, top + y, kFinderPattern[y][x]);
}

void EmbedHorizontalSeparator(int32_t left, int32_t y, TByteMatrix& matrix) {
    for (int32_t x = 0; x < 8; ++x) matrix.SetValue(left + x, y, 0);
}

// Seven cells are enough, because the horizontal separator is eight long and already covers the
// shared corner.
void EmbedVerticalSeparator(int32_t x, int32_t top, TByteMatrix& matrix) {
    for (int32_t y = 0; y < 7; ++y) matrix.SetValue(x, top + y, 0);
}

// A cell that no step has set yet reads as -1; 0 is a light module and counts as taken.
bool IsEmpty(const TByteMatrix& matrix, int32_t x, int32_t y) { return matrix.Get(x, y) == -1; }

// Where each mask inverts a data module: the conditions repeat after 6 columns and 12 rows,
// so row y mod 12 of a mask covers every row of the largest symbol.
struct TMaskCells {
    // 177 is the width of version 40. Columns are stored in full rather than modulo 6, so that
    // eight neighbouring entries can be loaded from any column.
    uint8_t Inverted[8][12][177];  // [mask][row mod 12][column], 1 where inverted
};

constexpr TMaskCells MakeMaskCells() {
    TMaskCells cells{};
    for (int32_t mask = 0; mask < 8; ++mask)
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 177; ++x)
                cells.Inverted[mask][y][x] = TMatrixUtil::MaskCondition(mask, x, y) ? 1 : 0;
    return cells;
}

constexpr TMaskCells kMaskCells = MakeMaskCells();

// Eight cells at once, so that masking is a word operation on eight cells.
uint64_t Load8(const uint8_t* cells) {
    // Copied through memcpy because the address need not be aligned for a 64-bit read. Byte order
    // does not matter: each byte is combined only with its counterpart and stored back the same
    // way.
    uint64_t v;
    std::memcpy(&v, cells, 8);
    return v;
}

}  // namespace

// Row versionNumber - 1 holds the centre coordinates, used for both x and y; -1 fills unused
// places. From version 2 on the first is 6, the line of the timing patterns, and the last is the
// symbol size minus 7: version 7 is 45 wide and ends with 38.
const int32_t TMatrixUtil::AlignmentPatternCenters[40][7] = {
    {-1, -1, -1, -1, -1, -1, -1},   {6, 18, -1, -1, -1, -1, -1},    {6, 22, -1, -1, -1, -1, -1},
    {6, 26, -1, -1, -1, -1, -1},    {6, 30, -1, -1, -1, -1, -1},    {6, 34, -1, -1, -1, -1, -1},
    {6, 22, 38, -1, -1, -1, -1},    {6, 24, 42, -1, -1, -1, -1},    {6, 26, 46, -1, -1, -1, -1},
    {6, 28, 50, -1, -1, -1, -1},    {6, 30, 54, -1, -1, -1, -1},    {6, 32, 58, -1, -1, -1, -1},
    {6, 34, 62, -1, -1, -1, -1},    {6, 26, 46, 66, -1, -1, -1},    {6, 26, 48, 70, -1, -1, -1},
    {6, 26, 50, 74, -1, -1, -1},    {6, 30, 54, 78, -1, -1, -1},    {6, 30, 56, 82, -1, -1, -1},
    {6, 30, 58, 86, -1, -1, -1},    {6, 34, 62, 90, -1, -1, -1},    {6, 28, 50, 72, 94, -1, -1},
    {6, 26, 50, 74, 98, -1, -1},    {6, 30, 54, 78, 102, -1, -1},   {6, 28, 54, 80, 106, -1, -1},
    {6, 32, 58, 84, 110, -1, -1},   {6, 30, 58, 86, 114, -1, -1},   {6, 34, 62, 90, 118, -1, -1},
    {6, 26, 50, 74, 98, 122, -1},   {6, 30, 54, 78, 102, 126, -1},  {6, 26, 52, 78, 104, 130, -1},
    {6, 30, 56, 82, 108, 134, -1},  {6, 34, 60, 86, 112, 138, -1},  {6, 30, 58, 86, 114, 142, -1},
    {6, 34, 62, 90, 118, 146, -1},  {6, 30, 54, 78, 102, 126, 150}, {6, 24, 50, 76, 102, 128, 154},
    {6, 28, 54, 80, 106, 132, 158}, {6, 32, 58, 84, 110, 136, 162}, {6, 26, 54, 82, 110, 138, 166},
    {6, 30, 58, 86, 114, 142, 170},
};

void TMatrixUtil::BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                              int32_t versionNumber, int32_t maskPattern, TByteMatrix& matrix) {
    TUnmaskedSymbol symbol(matrix);
    PrepareUnmasked(dataBits, versionNumber, symbol);
    ApplyMask(symbol, ecLevel, maskPattern, matrix);
}

// Leaves the symbol pointing at the layout's data map instead of copying it, so the layout must
// outlive the symbol. The symbol's cells must already have the version's size, since rows are
// copied into place without resizing.
void TMatrixUtil::PrepareUnmasked(const TBitArray& dataBits, int32_t versionNumber,
                                  TUnmaskedSymbol& symbol) {
    const TLayout& layout = LayoutOf(versionNumber);
    symbol.IsData = layout.IsData.data();
    // Writes through a uint8_t pointer may alias any object, so the compiler would otherwise have
    // to reload the row pointers after each bit stored.
    std::array<uint8_t*, 177> rows;  // in a local, not read again for every cell
    for (size_t y = 0; y < layout.Cells.Bytes.size(); ++y) {
        const std::vector<uint8_t>& from = layout.Cells.Bytes[y];
        rows[y] = symbol.Cells.Bytes[y].data();
        std::copy(from.begin(), from.end(), rows[y]);
    }
    // The modules after the last bit (the remainder) stay light, as the layout has them.
    symbol_layout::ForEachDataBit(layout, dataBits,
                                  [&rows](symbol_layout::TDataCell cell, uint32_t bit) {
                                      rows[cell.Y][cell.X] = static_cast<uint8_t>(bit);
                                  });
}

// The symbol is only read, so one prepared symbol can take several masks in turn. The matrix must
// have the version's width, which is also the row stride of the data map.
void TMatrixUtil::ApplyMask(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel,
                            int32_t maskPattern, TByteMatrix& matrix) {
    const auto size = static_cast<size_t>(matrix.Width());
    const bool masked = maskPattern >= 0 && maskPattern <= 7;  // otherwise the cells as they are
    for (size_t y = 0; y < size; ++y) {
        const uint8_t* unmasked = symbol.Cells.Bytes[y].data();
        uint8_t* out = matrix.Bytes[y].data();
        if (!masked) {
            std::copy(unmasked, unmasked + size, out);
            continue;
        }
        const uint8_t* isData = symbol.IsData + y * size;
        const uint8_t* inverted = kMaskCells.Inverted[maskPattern][y % 12];
        size_t x = 0;
        for (; x + 8 <= size; x += 8) {
            // Cells hold 0 or 1, so the XOR flips exactly those that are both data and inverted by
            // the mask; function modules pass through unchanged.
            const uint64_t cells = Load8(unmasked + x) ^ (Load8(isData + x) & Load8(inverted + x));
            std::memcpy(out + x, &cells, 8);
        }
        // The last size mod 8 cells: at width 21 two words cover columns 0 to 15 and this loop
        // does 16 to 20.
        for (; x < size; ++x) out[x] = unmasked[x] ^ (isData[x] & inverted[x]);
    }
    // Must follow the copying, which overwrites every cell of the matrix, format modules included.
    EmbedFormatInfo(ecLevel, maskPattern, matrix);
}

// Finder patterns come before alignment patterns, which are skipped where a finder lies. Timing
// patterns come last: drawn earlier, they would occupy the alignment centres on row and column 6,
// such as (22, 6) in version 7, and those patterns would be missing.
void TMatrixUtil::EmbedFunctionPatterns(int32_t versionNumber, TByteMatrix& matrix) {
    EmbedFinderPatternsAndSeparators(matrix);
    EmbedDarkModule(matrix);
    EmbedAlignmentPatterns(versionNumber, matrix);
    EmbedTimingPatterns(matrix);
}

void TMatrixUtil::EmbedFinderPatternsAndSeparators(TByteMatrix& matrix) {
    const int32_t size = matrix.Width();
    EmbedFinderPattern(0, 0, matrix);
    EmbedFinderPattern(size - 7, 0, matrix);
    EmbedFinderPattern(0, size - 7, matrix);
    EmbedHorizontalSeparator(0, 7, matrix);
    EmbedHorizontalSeparator(size - 8, 7, matrix);
    EmbedHorizontalSeparator(0, size - 8, matrix);
    EmbedVerticalSeparator(7, 0, matrix);
    EmbedVerticalSeparator(size - 8, 0, matrix);
    EmbedVerticalSeparator(7, size - 7, matrix);
}

void TMatrixUtil::EmbedDarkModule(TByteMatrix& matrix) {
    matrix.SetValue(8, matrix.Height() - 8, 1);
}

// Tries every pair of centres. Version 7 has 6, 22 and 38, so nine pairs; (6, 6), (38, 6) and (6,
// 38) fall on finder patterns, and six are drawn.
void TMatrixUtil::EmbedAlignmentPatterns(int32_t versionNumber, TByteMatrix& matrix) {
    if (versionNumber < 2) return;
    const int32_t(&centers)[7] = AlignmentPatternCenters[versionNumber - 1];
    for (int32_t cy : centers) {
        if (cy < 0) continue;
        for (int32_t cx : centers) {
            // A centre inside a finder pattern finds its cell taken and is skipped.
            if (cx < 0 || !IsEmpty(matrix, cx, cy)) continue;
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 5; ++x)
                    matrix.SetValue(cx - 2 + x, cy - 2 + y, kAlignmentPattern[y][x]);
        }
    }
}

void TMatrixUtil::EmbedTimingPatterns(TByteMatrix& matrix) {
    const int32_t size = matrix.Width();
    for (int32_t i = 8; i < size - 8; ++i) {
        // Even coordinates are dark. Where an alignment pattern crosses the line its cells are
        // kept, and they follow the same alternation because the centres are even.
        const int32_t value = (i + 1) % 2;
        if (IsEmpty(matrix, i, 6)) matrix.SetValue(i, 6, value);
        if (IsEmpty(matrix, 6, i)) matrix.SetValue(6, i, value);
    }
}

std::array<TFormatCell, 30> TMatrixUtil::FormatInfoCells(int32_t size) {
    std::array<TFormatCell, 30> cells{};
    for (int32_t i = 0; i < 15; ++i) {
        cells[static_cast<size_t>(2 * i)] = {kFormatInfoCoordinates[i][0],
                                             kFormatInfoCoordinates[i][1], i};
        // The second copy: bits 0 to 7 run leftwards along row 8 from the right edge, bits 8 to 14
        // down column 8 to the bottom. At size 21 bit 7 is at (13, 8) and bit 8 at (8, 14), just
        // below the dark module at (8, 13).
        cells[static_cast<size_t>(2 * i + 1)] =
            i < 8 ? TFormatCell{size - 1 - i, 8, i} : TFormatCell{8, size - 7 + (i - 8), i};
    }
    return cells;
}

int32_t TMatrixUtil::FormatInfoWord(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern) {
    // The 32 possible words (level indicator and mask) at once, when the program is compiled.
    constexpr auto kWords = [] {
        std::array<int32_t, 32> words{};
        for (int32_t typeInfo = 0; typeInfo < 32; ++typeInfo) {
            // Five data bits above ten check bits. Level bits 1 with mask 0 give typeInfo 8,
            // remainder 0x3D6, 0x23D6 together and 0x77C4 after the XOR.
            words[static_cast<size_t>(typeInfo)] =
                ((typeInfo << 10) | BCHRemainder(typeInfo, kFormatInfoPoly)) ^ kFormatInfoMask;
        }
        return words;
    }();
    // The & 31 keeps the index inside the table even for a mask outside 0 to 7; -1 selects entry
    // 31.
    return kWords[static_cast<size_t>(((ecLevel.Bits << 3) | maskPattern) & 31)];
}

void TMatrixUtil::EmbedFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                                  TByteMatrix& matrix) {
    const int32_t word = FormatInfoWord(ecLevel, maskPattern);
    for (const TFormatCell& cell : FormatInfoCells(matrix.Width())) {
        matrix.SetBoolean(cell.X, cell.Y, ((word >> cell.Bit) & 1) != 0);
    }
}

void TMatrixUtil::EmbedVersionInfo(int32_t versionNumber, TByteMatrix& matrix) {
    // Smaller versions carry no version information.
    if (versionNumber < 7) return;
    TBitArray word;
    VersionInfoBits(versionNumber, word);
    const int32_t size = matrix.Width();
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            // Reads the 18 bits from the last appended to the first: i = 0, j = 0 takes index 17,
            // and i = 5, j = 2 takes index 0. The two blocks are transposes of each other; in
            // version 7 they span 34 to 36 on their short side.
            const bool bit = word.Get(17 - (3 * i + j));
            matrix.SetBoolean(i, size - 11 + j, bit);
            matrix.SetBoolean(size - 11 + j, i, bit);
        }
    }
}

// Appends to whatever bits already holds, so the caller passes an empty array if it wants to index
// the word from 0.
void TMatrixUtil::VersionInfoBits(int32_t versionNumber, TBitArray& bits) {
    bits.AppendBits(static_cast<uint32_t>(versionNumber), 6);
    bits.AppendBits(static_cast<uint32_t>(BCHRemainder(versionNumber, kVersionInfoPoly)), 12);
}
