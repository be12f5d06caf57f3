/*
 * Sizes the grid with every cell 0 and refills it in place; the limit is checked before the rows
 * take any memory.
 */
#include "ByteMatrix.h"

#include "QRErrors.h"

namespace {
constexpr int32_t kLargestSymbol = 177;  // 4 x 40 + 17 modules
}

TByteMatrix::TByteMatrix(int32_t width, int32_t height) : width_(width), height_(height) {
    if (width > kLargestSymbol || height > kLargestSymbol) throw EQRMatrixTooLarge();
    Bytes.assign(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width), 0));
}

void TByteMatrix::Clear(uint8_t value) {
    for (auto& row : Bytes) row.assign(row.size(), value);
}
