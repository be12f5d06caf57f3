#pragma once
// Builds the module matrix of a symbol from its final codeword stream: function patterns,
// format and version information, and the data bits in zig-zag order under a data mask.
// Coordinates are (x, y) = (column, row), origin top left.

#include <cstdint>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "ErrorCorrectionLevel.h"

// What the eight trial builds of one symbol share: everything but the mask and the format
// information. Cells holds the function patterns, the version information and the unmasked
// data bits (the format cells are reserved); IsData marks the cells that a mask inverts.
struct TUnmaskedSymbol {
    explicit TUnmaskedSymbol(int32_t dimension) : Cells(dimension, dimension) {}
    TByteMatrix Cells;
    T2DByteArray IsData;
};

class TMatrixUtil {
public:
    // Overwrites every cell. matrix must be the version's size, versionNumber 1 to 40,
    // maskPattern 0 to 7, and dataBits exactly the version's total codewords x 8 bits.
    void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                     int32_t versionNumber, int32_t maskPattern, TByteMatrix& matrix);

    // The same build in two halves, so that trying all masks does the shared work once:
    // PrepareUnmasked then ApplyMask gives exactly what BuildMatrix gives for that mask.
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
    // Fills the empty cells; a maskPattern outside 0 to 7 inverts nothing.
    static void PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern, TByteMatrix& matrix);

    // The 15-bit format word (level indicator, mask, BCH check bits, XOR 0x5412), most
    // significant bit first, appended to an empty bits.
    static void FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                               TBitArray& bits);
    // The 18-bit version word (6-bit number, 12 BCH check bits), appended to an empty bits.
    static void VersionInfoBits(int32_t versionNumber, TBitArray& bits);
    static int32_t BCHRemainder(int32_t value, int32_t poly);
    static int32_t BitLength(int32_t value);
    // True where the mask inverts the data module at column x, row y.
    static bool MaskCondition(int32_t maskPattern, int32_t x, int32_t y);

    // Row v - 1: the alignment pattern centres of version v, -1 after the last.
    static const int32_t AlignmentPatternCenters[40][7];
};
