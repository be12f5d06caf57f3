#pragma once
// A grid of module cells: 0 light, 1 dark, 255 not yet assigned. Bytes[y][x] is column x,
// row y. The cell operations do not check their coordinates.

#include <cstdint>

#include "QRArrays.h"

class TByteMatrix {
public:
    // Raises EQRMatrixTooLarge when width or height exceeds 177, the largest symbol.
    TByteMatrix(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // -1 for an empty cell (255), otherwise the cell value.
    int32_t Get(int32_t x, int32_t y) const {
        const uint8_t v = Bytes[static_cast<size_t>(y)][static_cast<size_t>(x)];
        return v == 255 ? -1 : v;
    }
    void SetValue(int32_t x, int32_t y, int32_t value) {
        Bytes[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>(value);
    }
    void SetBoolean(int32_t x, int32_t y, bool value) {
        Bytes[static_cast<size_t>(y)][static_cast<size_t>(x)] = value ? 1 : 0;
    }
    void Clear(uint8_t value);
    const T2DByteArray& GetArray() const { return Bytes; }

    T2DByteArray Bytes;

private:
    int32_t width_;
    int32_t height_;
};
