#pragma once
// Module grids for drawing tests: drawn by hand from text rows, or random.

#include <cstdint>
#include <string>
#include <vector>

#include "ModuleGrid.h"

class TTestGrid final : public TModuleGrid {
public:
    TTestGrid(int32_t rows, int32_t columns, bool dark = false);
    // '#' is dark, anything else light; all rows as long as the first.
    static TTestGrid FromRows(const std::vector<std::string>& rows);
    // About half the modules dark, the same for the same seed.
    static TTestGrid Random(int32_t size, uint32_t seed);

    int32_t Rows() const override { return rows_; }
    int32_t Columns() const override { return columns_; }
    bool IsDark(int32_t row, int32_t column) const override;
    void Set(int32_t row, int32_t column, bool dark);

private:
    int32_t rows_;
    int32_t columns_;
    std::vector<bool> dark_;
};
