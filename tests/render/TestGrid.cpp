/*
 * Keeps a grid of dark and light modules in one vector, row after row, filled from text rows or
 * from a seeded generator. Reading outside the grid gives light, while writing expects a position
 * inside it.
 */
#include "TestGrid.h"

#include <random>

TTestGrid::TTestGrid(int32_t rows, int32_t columns, bool dark)
    : rows_(rows),
      columns_(columns),
      dark_(static_cast<size_t>(rows) * static_cast<size_t>(columns), dark) {}

TTestGrid TTestGrid::FromRows(const std::vector<std::string>& rows) {
    // With no rows there is no rows[0] to measure, so the grid becomes 0 by 0.
    TTestGrid grid(static_cast<int32_t>(rows.size()),
                   rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()));
    for (int32_t r = 0; r < grid.rows_; ++r)
        for (int32_t c = 0; c < grid.columns_; ++c)
            grid.Set(r, c, rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#');
    return grid;
}

TTestGrid TTestGrid::Random(int32_t size, uint32_t seed) {
    TTestGrid grid(size, size);
    std::mt19937 random(seed);
    for (int32_t r = 0; r < size; ++r)
        for (int32_t c = 0; c < size; ++c) grid.Set(r, c, (random() & 1) != 0);
    return grid;
}

bool TTestGrid::IsDark(int32_t row, int32_t column) const {
    // Callers may look past an edge, such as column - 1 at column 0. Unchecked, (1, -1) would read
    // the last module of row 0.
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) return false;
    return dark_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                 static_cast<size_t>(column)];
}

void TTestGrid::Set(int32_t row, int32_t column, bool dark) {
    dark_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)] =
        dark;
}
