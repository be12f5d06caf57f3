#pragma once
// A matrix as bit sets, one per row and one per column (bit i of a line is its module i, dark
// = 1), so that the mask penalty rules compare 64 modules per operation instead of one.
// N is the number of 64-bit words per line: 1 up to 64 modules, 3 for the largest symbol.

#include <algorithm>
#include <array>
#include <cstdint>

#include "ByteMatrix.h"
#include "CellBits.h"

namespace module_lines {

constexpr int32_t kMaxLines = 177;

// Words per line for a matrix of this width and height.
inline int32_t WordsFor(int32_t width, int32_t height) {
    return (std::max(width, height) + 63) / 64;
}

// Portable population count; the baseline x86-64 target has no instruction for it.
inline int32_t PopCount(uint64_t w) {
    w = w - ((w >> 1) & 0x5555555555555555u);
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int32_t>((w * 0x0101010101010101u) >> 56);
}

template <int32_t N>
struct TLine {
    std::array<uint64_t, N> W;  // not cleared: every line is assigned before use

    TLine operator&(const TLine& o) const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) r.W[i] = W[i] & o.W[i];
        return r;
    }
    TLine operator|(const TLine& o) const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) r.W[i] = W[i] | o.W[i];
        return r;
    }
    TLine operator^(const TLine& o) const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) r.W[i] = W[i] ^ o.W[i];
        return r;
    }
    TLine operator~() const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) r.W[i] = ~W[i];
        return r;
    }
    // Bit i of the result is bit i + k of this line (0 past the end); k is 1 to 63.
    TLine Ahead(int32_t k) const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) {
            r.W[i] = (W[i] >> k) | (i + 1 < N ? W[i + 1] << (64 - k) : 0);
        }
        return r;
    }
    // Bit i of the result is bit i - k of this line (0 before the start); k is 1 to 63.
    TLine Behind(int32_t k) const {
        TLine r;
        for (int32_t i = 0; i < N; ++i) r.W[i] = (W[i] << k) | (i > 0 ? W[i - 1] >> (64 - k) : 0);
        return r;
    }
    int32_t Count() const {
        int32_t n = 0;
        for (uint64_t w : W) n += PopCount(w);
        return n;
    }
    bool None() const {
        uint64_t any = 0;
        for (uint64_t w : W) any |= w;
        return any == 0;
    }
    void Set(int32_t bit, bool value) {
        const uint64_t mask = uint64_t{1} << (bit & 63);
        uint64_t& word = W[static_cast<size_t>(bit >> 6)];
        word = (word & ~mask) | (mask & (0 - static_cast<uint64_t>(value)));
    }
    // Bits from to to - 1 set.
    static TLine Range(int32_t from, int32_t to) {
        TLine r{};
        for (int32_t i = 0; i < N; ++i) {
            const int32_t lo = std::clamp(from - 64 * i, 0, 64);
            const int32_t hi = std::clamp(to - 64 * i, 0, 64);
            if (hi <= lo) continue;
            const uint64_t below = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
            r.W[i] = below & ~((uint64_t{1} << lo) - 1);
        }
        return r;
    }
};

// Bit c of block[r] becomes bit r of block[c]: swaps of half blocks, from 32 x 32 down to single
// bits.
inline void Transpose64(std::array<uint64_t, 64>& block) {
    constexpr uint64_t kMasks[6] = {0x00000000FFFFFFFFu, 0x0000FFFF0000FFFFu, 0x00FF00FF00FF00FFu,
                                    0x0F0F0F0F0F0F0F0Fu, 0x3333333333333333u, 0x5555555555555555u};
    int32_t level = 0;
    for (int32_t j = 32; j != 0; j >>= 1, ++level) {
        const uint64_t m = kMasks[level];
        for (int32_t first = 0; first < 64; first += 2 * j) {  // the k with bit j clear
            for (int32_t k = first; k < first + j; ++k) {
                uint64_t& low = block[static_cast<size_t>(k)];
                uint64_t& high = block[static_cast<size_t>(k + j)];
                const uint64_t t = ((low >> j) ^ high) & m;
                low ^= t << j;
                high ^= t;
            }
        }
    }
}

template <int32_t N>
struct TModuleLines {
    TModuleLines() = default;  // lines are left unset until assigned
    // Dark is a cell holding 1. width and height must not exceed 64 x N.
    explicit TModuleLines(const TByteMatrix& matrix) {
        Assign(matrix.GetArray(), matrix.Width(), matrix.Height());
    }

    void Assign(const T2DByteArray& cells, int32_t width, int32_t height) {
        Assign(width, height, [&cells](int32_t y) { return cells[static_cast<size_t>(y)].data(); });
    }
    // rowOf(y) gives the cells of row y.
    template <typename RowOf>
    void Assign(int32_t width, int32_t height, RowOf rowOf) {
        Width = width;
        Height = height;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = rowOf(y);
            TLine<N>& line = Rows[static_cast<size_t>(y)];
            for (int32_t i = 0; i < N; ++i) {
                uint64_t word = 0;  // gathered in a register, stored once
                const uint8_t* cells = row + 64 * i;
                const int32_t end = std::min(width - 64 * i, 64);
                int32_t b = 0;
                for (; b + 8 <= end; b += 8) {
                    word |= uint64_t{cell_bits::DarkBitsOf8(cells + b)} << b;
                }
                for (; b < end; ++b) word |= uint64_t{cells[b] == 1} << b;
                line.W[static_cast<size_t>(i)] = word;
            }
        }
        ColumnsFromRows();
    }
    // The columns as the rows transposed, one 64 x 64 block at a time.
    void ColumnsFromRows() {
        for (int32_t rowBlock = 0; rowBlock < N; ++rowBlock) {
            for (int32_t word = 0; word < N; ++word) {
                std::array<uint64_t, 64> block;
                for (int32_t r = 0; r < 64; ++r) {
                    const int32_t y = 64 * rowBlock + r;
                    block[static_cast<size_t>(r)] =
                        y < Height ? Rows[static_cast<size_t>(y)].W[static_cast<size_t>(word)] : 0;
                }
                Transpose64(block);
                for (int32_t c = 0; c < 64 && 64 * word + c < Width; ++c) {
                    Columns[static_cast<size_t>(64 * word + c)].W[static_cast<size_t>(rowBlock)] =
                        block[static_cast<size_t>(c)];
                }
            }
        }
    }
    // The modules as the cells of matrix, which is Width x Height: 1 dark, 0 light.
    void CopyTo(TByteMatrix& matrix) const {
        for (int32_t y = 0; y < Height; ++y) {
            const TLine<N>& line = Rows[static_cast<size_t>(y)];
            uint8_t* row = matrix.Bytes[static_cast<size_t>(y)].data();
            int32_t x = 0;
            for (; x + 8 <= Width; x += 8) {
                cell_bits::SetCellsOf8(
                    static_cast<uint32_t>(line.W[static_cast<size_t>(x >> 6)] >> (x & 63)),
                    row + x);
            }
            for (; x < Width; ++x) {
                row[x] =
                    static_cast<uint8_t>((line.W[static_cast<size_t>(x >> 6)] >> (x & 63)) & 1);
            }
        }
    }
    // Sets the module at column x, row y in both of its lines.
    void Set(int32_t x, int32_t y, bool dark) {
        Rows[static_cast<size_t>(y)].Set(x, dark);
        Columns[static_cast<size_t>(x)].Set(y, dark);
    }

    int32_t Width = 0;
    int32_t Height = 0;
    std::array<TLine<N>, kMaxLines> Rows;     // Rows[y], Width bits
    std::array<TLine<N>, kMaxLines> Columns;  // Columns[x], Height bits
};

}  // namespace module_lines
