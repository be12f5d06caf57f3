#pragma once
// The parts of a version's symbol that do not depend on its data, made once per version and
// shared by every build of that version: the function patterns and version information, which
// cells hold data, and the order in which the data bits fill them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "ModuleLines.h"

namespace symbol_layout {

struct TDataCell {
    uint8_t X, Y;  // column, row
};

struct TLayout {
    explicit TLayout(int32_t versionNumber);

    // The function patterns and version information; the format cells reserved and the data
    // cells light.
    TByteMatrix Cells;
    std::vector<uint8_t> IsData;       // row by row, 1 for a data cell
    std::vector<TDataCell> DataOrder;  // the data cells in placement order
    // Cells and IsData as module lines of three words, the most any version needs; here the
    // format cells are light too.
    module_lines::TModuleLines<3> Lines;
    module_lines::TModuleLines<3> DataLines;
};

// versionNumber is 1 to 40. Made on first use, from any thread; never changed afterwards.
const TLayout& LayoutOf(int32_t versionNumber);

// Calls place(cell, bit) for the bits of dataBits and the data cells of layout in placement
// order, as far as both go; bit is 0 or 1.
template <typename Place>
void ForEachDataBit(const TLayout& layout, const TBitArray& dataBits, Place place) {
    // In locals: a store through place could alias the containers' fields, which would then
    // be read again for every bit.
    const TDataCell* order = layout.DataOrder.data();
    const auto numBits = std::min(static_cast<size_t>(dataBits.Size()), layout.DataOrder.size());
    const int32_t* words = dataBits.Bits.data();
    for (size_t done = 0; done < numBits; done += 32) {
        auto word = static_cast<uint32_t>(words[done >> 5]);
        const size_t end = std::min(done + 32, numBits);
        for (size_t i = done; i < end; ++i, word >>= 1) place(order[i], word & 1u);
    }
}

}  // namespace symbol_layout
