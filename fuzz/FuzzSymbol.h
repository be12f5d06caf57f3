#pragma once
// What the targets that draw or write a symbol take from the fuzzer's bytes: a module grid of
// any size up to 40 × 40 (none, one row, not square) and colours.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "ModuleGrid.h"

class TFuzzGrid final : public TModuleGrid {
public:
    explicit TFuzzGrid(FuzzedDataProvider& in)
        : rows_(in.ConsumeIntegralInRange<int32_t>(0, 40)),
          columns_(in.ConsumeBool() ? rows_ : in.ConsumeIntegralInRange<int32_t>(0, 40)),
          bits_(in.ConsumeBytes<uint8_t>(static_cast<size_t>(rows_ * columns_ + 7) / 8)) {}
    int32_t Rows() const override { return rows_; }
    int32_t Columns() const override { return columns_; }
    bool IsDark(int32_t row, int32_t column) const override {
        if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return false;
        const auto i = static_cast<size_t>(row * columns_ + column);
        return i / 8 < bits_.size() && (bits_[i / 8] >> (i % 8) & 1);
    }

private:
    int32_t rows_;
    int32_t columns_;
    std::vector<uint8_t> bits_;
};

// Mostly the pure white and black that some drawings treat apart, else any colour.
inline TColor SymbolColor(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            return clWhite;
        case 1:
            return clBlack;
        default:
            return in.ConsumeIntegral<uint32_t>() & 0xFFFFFF;
    }
}
