#pragma once
// Reads the codewords back out of a finished matrix: walks the data modules in the symbol's
// zig-zag order and undoes the mask, so that tests can compare what a symbol carries.

#include <cstdint>
#include <vector>

#include "ByteMatrix.h"
#include "MatrixUtil.h"

// Column x, row y of every data module, in placement order.
inline std::vector<std::pair<int32_t, int32_t>> DataModuleOrder(int32_t version) {
    const int32_t size = 4 * version + 17;
    TByteMatrix cells(size, size);
    TUnmaskedSymbol layout(cells);
    TMatrixUtil().PrepareUnmasked(TBitArray(), version, layout);
    std::vector<std::pair<int32_t, int32_t>> order;
    bool upwards = true;
    for (int32_t right = size - 1; right > 0; right -= 2) {
        if (right == 6) right = 5;
        for (int32_t i = 0; i < size; ++i) {
            const int32_t y = upwards ? size - 1 - i : i;
            for (int32_t x : {right, right - 1}) {
                if (layout.IsDataCell(x, y)) order.emplace_back(x, y);
            }
        }
        upwards = !upwards;
    }
    return order;
}

// The unmasked bits of the data modules, in placement order (remainder modules included).
inline std::vector<bool> ReadDataBits(const TByteMatrix& matrix, int32_t version, int32_t mask) {
    std::vector<bool> bits;
    for (auto [x, y] : DataModuleOrder(version)) {
        bits.push_back((matrix.Get(x, y) == 1) != TMatrixUtil::MaskCondition(mask, x, y));
    }
    return bits;
}

inline std::vector<uint8_t> ReadCodewords(const TByteMatrix& matrix, int32_t version,
                                          int32_t mask) {
    const std::vector<bool> bits = ReadDataBits(matrix, version, mask);
    std::vector<uint8_t> codewords(bits.size() / 8);
    for (size_t i = 0; i < codewords.size() * 8; ++i) {
        if (bits[i]) codewords[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
    }
    return codewords;
}
