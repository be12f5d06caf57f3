#pragma once
// The module grid that the drawing reads: Rows, Columns and IsDark, the quiet zone included.
// The generator offers one; tests and tools may offer their own.

#include <cstdint>

#include "QRCodeGenerator.h"

class TModuleGrid {
public:
    virtual ~TModuleGrid() = default;
    virtual int32_t Rows() const = 0;
    virtual int32_t Columns() const = 0;
    // Row 0 is the top, column 0 the left; false outside the grid.
    virtual bool IsDark(int32_t row, int32_t column) const = 0;
};

// The generator's current grid.
class TGeneratorGrid final : public TModuleGrid {
public:
    explicit TGeneratorGrid(const TQRCodeGenerator& generator) : generator_(generator) {}
    int32_t Rows() const override { return generator_.Rows(); }
    int32_t Columns() const override { return generator_.Columns(); }
    bool IsDark(int32_t row, int32_t column) const override {
        return generator_.IsDark(row, column);
    }

private:
    const TQRCodeGenerator& generator_;
};
