/*
 * Builds the fixed part of a version's symbol once and hands out the same object on each later
 * request. The constructor sets every cell to 255, lets TMatrixUtil write the fixed patterns, and
 * takes what is still 255 as data cells. From that one walk come the placement order, the data
 * flags and the packed lines.
 */
#include "SymbolLayout.h"

#include <array>
#include <memory>
#include <mutex>

#include "ErrorCorrectionLevel.h"
#include "MatrixUtil.h"

namespace symbol_layout {
namespace {

// Calls visit(x, y) for each empty cell (255) in the zig-zag order of the data modules: column
// pairs from the right, upwards and downwards in turn, skipping the vertical timing pattern.
template <typename Visit>
void ForEachEmptyCell(const TByteMatrix& matrix, Visit visit) {
    const int32_t size = matrix.Width();
    int32_t direction = -1;
    int32_t x = size - 1;
    int32_t y = size - 1;
    while (x > 0) {
        // The first column is even, as the size is 4 * version + 17. Without this step the last
        // pairs would be 6/5, 4/3 and 2/1 and column 0 would be missed; with it they are 5/4, 3/2
        // and 1/0.
        if (x == 6) x = 5;
        while (y >= 0 && y < size) {
            const uint8_t* row = matrix.Bytes[static_cast<size_t>(y)].data();
            for (int32_t column = x; column >= x - 1; --column) {
                if (row[column] == 255) visit(column, y);
            }
            y += direction;
        }
        direction = -direction;
        // y has just stepped off the symbol, to -1 or size; one step back puts the next pair on
        // the edge row.
        y += direction;
        x -= 2;
    }
}

}  // namespace

TLayout::TLayout(int32_t versionNumber)
    : Cells(4 * versionNumber + 17, 4 * versionNumber + 17),
      IsData(static_cast<size_t>(Cells.Width()) * static_cast<size_t>(Cells.Height())) {
    const int32_t size = Cells.Width();
    Cells.Clear(255);
    TMatrixUtil::EmbedFunctionPatterns(versionNumber, Cells);
    TErrorCorrectionLevel anyLevel;  // reserves the format cells; every build writes its own
    anyLevel.SetOrdinal(0);
    TMatrixUtil::EmbedFormatInfo(anyLevel, 0, Cells);
    TMatrixUtil::EmbedVersionInfo(versionNumber, Cells);
    ForEachEmptyCell(Cells, [this](int32_t x, int32_t y) {
        DataOrder.push_back({static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    });
    // Written only after the walk, which knows a data cell by its value 255.
    for (const TDataCell& cell : DataOrder) {
        Cells.SetValue(cell.X, cell.Y, 0);
        IsData[static_cast<size_t>(cell.Y) * static_cast<size_t>(size) + cell.X] = 1;
    }
    Lines.Assign(Cells.GetArray(), size, size);
    for (const TFormatCell& cell : TMatrixUtil::FormatInfoCells(size)) {
        Lines.Set(cell.X, cell.Y, false);
    }
    DataLines.Assign(size, size, [this, size](int32_t y) {
        return IsData.data() + static_cast<size_t>(y) * static_cast<size_t>(size);
    });
}

const TLayout& LayoutOf(int32_t versionNumber) {
    static std::array<std::once_flag, 40> made;
    static std::array<std::unique_ptr<const TLayout>, 40> layouts;
    const auto i = static_cast<size_t>(versionNumber - 1);
    // A constructor that throws leaves the flag unset, so the next call tries again.
    std::call_once(made[i], [&] { layouts[i] = std::make_unique<const TLayout>(versionNumber); });
    return *layouts[i];
}

}  // namespace symbol_layout
