#pragma once
// Builds the module matrix of a symbol from its final codeword stream: function patterns,
// format and version information, and the data bits in zig-zag order under a data mask.
// Coordinates are (x, y) = (column, row), origin top left.

#include <array>
#include <cstdint>
#include <vector>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "ErrorCorrectionLevel.h"

// A symbol built but for the mask and the format information. Cells (the caller's matrix)
// holds the function patterns, the version information and the unmasked data bits, the
// format cells reserved; IsData marks the cells that a mask inverts, row by row (1 for a data
// cell). IsData belongs to the version's layout, made once, and is set by
// TMatrixUtil::PrepareUnmasked.
struct TUnmaskedSymbol {
    explicit TUnmaskedSymbol(TByteMatrix& cells) : Cells(cells) {}
    bool IsDataCell(int32_t x, int32_t y) const {
        return IsData[static_cast<size_t>(y) * static_cast<size_t>(Cells.Width()) +
                      static_cast<size_t>(x)] != 0;
    }
    TByteMatrix& Cells;
    const uint8_t* IsData = nullptr;
};

// A module of the format information: column X, row Y, holding bit Bit of the 15-bit word
// (0 = least significant).
struct TFormatCell {
    int32_t X, Y, Bit;
};

class TMatrixUtil {
public:
    // Overwrites every cell. matrix must be the version's size, versionNumber 1 to 40,
    // maskPattern 0 to 7, and dataBits exactly the version's total codewords x 8 bits.
    // It is PrepareUnmasked followed by ApplyMask.
    void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                     int32_t versionNumber, int32_t maskPattern, TByteMatrix& matrix);

    // The build in two halves. PrepareUnmasked copies the version's layout, made once per
    // version from the steps below, and places the bits in its data cells. ApplyMask inverts
    // the data cells where the mask says so and writes the format information; given the
    // symbol's own cells, it masks them in place, which spends the symbol.
    void PrepareUnmasked(const TBitArray& dataBits, int32_t versionNumber, TUnmaskedSymbol& symbol);
    void ApplyMask(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel,
                   int32_t maskPattern, TByteMatrix& matrix);

    static void EmbedFunctionPatterns(int32_t versionNumber, TByteMatrix& matrix);
    static void EmbedFinderPatternsAndSeparators(TByteMatrix& matrix);
    static void EmbedDarkModule(TByteMatrix& matrix);
    static void EmbedAlignmentPatterns(int32_t versionNumber, TByteMatrix& matrix);
    static void EmbedTimingPatterns(TByteMatrix& matrix);
    static void EmbedFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                                TByteMatrix& matrix);
    static void EmbedVersionInfo(int32_t versionNumber, TByteMatrix& matrix);

    // Both copies of the format information in a symbol of size x size modules.
    static std::array<TFormatCell, 30> FormatInfoCells(int32_t size);
    // The 15-bit format word (level indicator, mask, BCH check bits, XOR 0x5412), bit 0 the
    // least significant.
    static int32_t FormatInfoWord(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern);
    // The 18-bit version word (6-bit number, 12 BCH check bits), appended to an empty bits.
    static void VersionInfoBits(int32_t versionNumber, TBitArray& bits);
    static constexpr int32_t BCHRemainder(int32_t value, int32_t poly) {
        const int32_t m = BitLength(poly);
        value <<= m - 1;
        while (BitLength(value) >= m) value ^= poly << (BitLength(value) - m);
        return value;
    }
    // How often value, unsigned, can be shifted right before it is 0.
    static constexpr int32_t BitLength(int32_t value) {
        auto v = static_cast<uint32_t>(value);
        int32_t length = 0;
        while (v != 0) {
            v >>= 1;
            ++length;
        }
        return length;
    }
    // True where the mask inverts the data module at column x, row y.
    static constexpr bool MaskCondition(int32_t maskPattern, int32_t x, int32_t y) {
        switch (maskPattern) {
            case 0:
                return (y + x) % 2 == 0;
            case 1:
                return y % 2 == 0;
            case 2:
                return x % 3 == 0;
            case 3:
                return (y + x) % 3 == 0;
            case 4:
                return ((y / 2) + (x / 3)) % 2 == 0;
            case 5:
                return (x * y) % 2 + (x * y) % 3 == 0;
            case 6:
                return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
            case 7:
                return ((x * y) % 3 + (y + x) % 2) % 2 == 0;
            default:
                return false;
        }
    }

    // Row v - 1: the alignment pattern centres of version v, -1 after the last.
    static const int32_t AlignmentPatternCenters[40][7];
};
