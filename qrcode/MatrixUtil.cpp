#include "MatrixUtil.h"

#include <algorithm>

namespace {

constexpr uint8_t kEmpty = 255;

constexpr uint8_t kFinderPattern[7][7] = {
    {1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 0, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 1, 1, 1, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, {1, 1, 1, 1, 1, 1, 1},
};

constexpr uint8_t kAlignmentPattern[5][5] = {
    {1, 1, 1, 1, 1}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}, {1, 1, 1, 1, 1},
};

// The first copy of the format information, bit 0 first.
constexpr int32_t kFormatInfoCoordinates[15][2] = {
    {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
    {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8},
};

constexpr int32_t kFormatInfoPoly = 0x537;
constexpr int32_t kFormatInfoMask = 0x5412;
constexpr int32_t kVersionInfoPoly = 0x1F25;

void EmbedFinderPattern(int32_t left, int32_t top, TByteMatrix& matrix) {
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x) matrix.SetValue(left + x, top + y, kFinderPattern[y][x]);
}

void EmbedHorizontalSeparator(int32_t left, int32_t y, TByteMatrix& matrix) {
    for (int32_t x = 0; x < 8; ++x) matrix.SetValue(left + x, y, 0);
}

void EmbedVerticalSeparator(int32_t x, int32_t top, TByteMatrix& matrix) {
    for (int32_t y = 0; y < 7; ++y) matrix.SetValue(x, top + y, 0);
}

bool IsEmpty(const TByteMatrix& matrix, int32_t x, int32_t y) { return matrix.Get(x, y) == -1; }

// Calls f.template operator()<Mask>() with the mask as a constant, -1 for none, so that the
// mask condition is compiled into the loops of f.
template <typename F>
void WithMask(int32_t maskPattern, F f) {
    switch (maskPattern) {
        case 0:
            f.template operator()<0>();
            break;
        case 1:
            f.template operator()<1>();
            break;
        case 2:
            f.template operator()<2>();
            break;
        case 3:
            f.template operator()<3>();
            break;
        case 4:
            f.template operator()<4>();
            break;
        case 5:
            f.template operator()<5>();
            break;
        case 6:
            f.template operator()<6>();
            break;
        case 7:
            f.template operator()<7>();
            break;
        default:
            f.template operator()<-1>();
            break;
    }
}

// The unmasked cells with the data cells inverted where the mask says so; one instance per
// mask, so that the condition is compiled into the loop.
template <int32_t Mask>
void ApplyDataMask(const TUnmaskedSymbol& symbol, TByteMatrix& matrix) {
    const int32_t size = matrix.Height();
    for (int32_t y = 0; y < size; ++y) {
        const uint8_t* unmasked = symbol.Cells.Bytes[static_cast<size_t>(y)].data();
        const uint8_t* isData =
            symbol.IsData.data() + static_cast<size_t>(y) * static_cast<size_t>(size);
        uint8_t* out = matrix.Bytes[static_cast<size_t>(y)].data();
        for (int32_t x = 0; x < size; ++x) {
            const bool invert = TMatrixUtil::MaskCondition(Mask, x, y);
            out[x] = unmasked[x] ^ static_cast<uint8_t>(isData[x] & (invert ? 1 : 0));
        }
    }
}

// The zig-zag placement, one instance per mask. isData, when given, receives a 1 for every
// cell filled (row by row).
template <int32_t Mask>
void PlaceDataBitsWith(const TBitArray& dataBits, TByteMatrix& matrix, uint8_t* isData) {
    const int32_t size = matrix.Width();
    // In locals: a store to a cell could alias the bit array's fields, which would then be
    // read again for every cell.
    const int32_t numBits = dataBits.Size();
    const int32_t* words = dataBits.Bits.data();
    int32_t bitIndex = 0;
    int32_t direction = -1;
    int32_t x = size - 1;
    int32_t y = size - 1;
    while (x > 0) {
        if (x == 6) x = 5;  // skip the vertical timing pattern
        while (y >= 0 && y < size) {
            uint8_t* row = matrix.Bytes[static_cast<size_t>(y)].data();
            for (int32_t column = x; column >= x - 1; --column) {
                if (row[column] != kEmpty) continue;
                bool bit = false;
                if (bitIndex < numBits) {
                    bit = ((static_cast<uint32_t>(words[bitIndex >> 5]) >> (bitIndex & 31)) & 1u) !=
                          0;
                    ++bitIndex;
                }
                if (TMatrixUtil::MaskCondition(Mask, column, y)) bit = !bit;
                row[column] = bit ? 1 : 0;
                if (isData != nullptr)
                    isData[static_cast<size_t>(y) * static_cast<size_t>(size) +
                           static_cast<size_t>(column)] = 1;
            }
            y += direction;
        }
        direction = -direction;
        y += direction;
        x -= 2;
    }
}

}  // namespace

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
    matrix.Clear(kEmpty);
    EmbedFunctionPatterns(versionNumber, matrix);
    EmbedFormatInfo(ecLevel, maskPattern, matrix);
    EmbedVersionInfo(versionNumber, matrix);
    PlaceDataBits(dataBits, maskPattern, matrix);
}

void TMatrixUtil::PrepareUnmasked(const TBitArray& dataBits, int32_t versionNumber,
                                  TUnmaskedSymbol& symbol) {
    TByteMatrix& cells = symbol.Cells;
    cells.Clear(kEmpty);
    EmbedFunctionPatterns(versionNumber, cells);
    TErrorCorrectionLevel anyLevel;  // reserves the format cells; ApplyMask writes them
    anyLevel.SetOrdinal(0);
    EmbedFormatInfo(anyLevel, 0, cells);
    EmbedVersionInfo(versionNumber, cells);
    // The cells still empty are the data cells; the placement fills them all.
    std::fill(symbol.IsData.begin(), symbol.IsData.end(), uint8_t{0});
    PlaceDataBitsWith<-1>(dataBits, cells, symbol.IsData.data());
}

void TMatrixUtil::ApplyMask(const TUnmaskedSymbol& symbol, const TErrorCorrectionLevel& ecLevel,
                            int32_t maskPattern, TByteMatrix& matrix) {
    WithMask(maskPattern, [&]<int32_t Mask>() { ApplyDataMask<Mask>(symbol, matrix); });
    EmbedFormatInfo(ecLevel, maskPattern, matrix);
}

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
        cells[static_cast<size_t>(2 * i + 1)] =
            i < 8 ? TFormatCell{size - 1 - i, 8, i} : TFormatCell{8, size - 7 + (i - 8), i};
    }
    return cells;
}

int32_t TMatrixUtil::FormatInfoWord(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern) {
    // What FormatInfoBits assembles in bit arrays, in integer arithmetic, for the 32 possible
    // type infos at once when the program is compiled.
    constexpr auto kWords = [] {
        std::array<int32_t, 32> words{};
        for (int32_t typeInfo = 0; typeInfo < 32; ++typeInfo) {
            words[static_cast<size_t>(typeInfo)] =
                ((typeInfo << 10) | BCHRemainder(typeInfo, kFormatInfoPoly)) ^ kFormatInfoMask;
        }
        return words;
    }();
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
    if (versionNumber < 7) return;
    TBitArray word;
    VersionInfoBits(versionNumber, word);
    const int32_t size = matrix.Width();
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            const bool bit = word.Get(17 - (3 * i + j));
            matrix.SetBoolean(i, size - 11 + j, bit);
            matrix.SetBoolean(size - 11 + j, i, bit);
        }
    }
}

void TMatrixUtil::PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern,
                                TByteMatrix& matrix) {
    WithMask(maskPattern,
             [&]<int32_t Mask>() { PlaceDataBitsWith<Mask>(dataBits, matrix, nullptr); });
}

void TMatrixUtil::FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                                 TBitArray& bits) {
    const int32_t typeInfo = (ecLevel.Bits << 3) | maskPattern;
    bits.AppendBits(static_cast<uint32_t>(typeInfo), 5);
    bits.AppendBits(static_cast<uint32_t>(BCHRemainder(typeInfo, kFormatInfoPoly)), 10);
    TBitArray mask;
    mask.AppendBits(kFormatInfoMask, 15);
    bits.XorBits(mask);
}

void TMatrixUtil::VersionInfoBits(int32_t versionNumber, TBitArray& bits) {
    bits.AppendBits(static_cast<uint32_t>(versionNumber), 6);
    bits.AppendBits(static_cast<uint32_t>(BCHRemainder(versionNumber, kVersionInfoPoly)), 12);
}
