#pragma once
// Eight matrix cells at a time to and from eight bits (bit k for cell k), with word operations
// instead of one test or store per cell.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace cell_bits {

// Bit k is set where cells[k] holds 1 (a dark module); any other value gives 0.
inline uint32_t DarkBitsOf8(const uint8_t* cells) {
    static_assert(std::endian::native == std::endian::little, "cell k must be byte k");
    uint64_t v;
    std::memcpy(&v, cells, 8);
    constexpr uint64_t kLow = 0x0101010101010101u;
    constexpr uint64_t kSeven = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = v ^ kLow;                           // byte 0 where the cell holds 1
    const uint64_t nonZero = ((x & kSeven) + kSeven) | x;  // high bit of each non-zero byte
    const uint64_t one = (~nonZero >> 7) & kLow;           // 1 in byte k where cell k holds 1
    // Gathers bit 0 of byte k into bit 56 + k; the other products fall on distinct lower bits
    // or beyond bit 63, so nothing carries into the result.
    return static_cast<uint32_t>((one * 0x0102040810204080u) >> 56);
}

// The cells 0 or 1 of eight bits: entry b holds bit k of b in byte k.
inline constexpr std::array<std::array<uint8_t, 8>, 256> kCellsOf8 = [] {
    std::array<std::array<uint8_t, 8>, 256> cells{};
    for (size_t b = 0; b < 256; ++b)
        for (size_t k = 0; k < 8; ++k) cells[b][k] = static_cast<uint8_t>((b >> k) & 1u);
    return cells;
}();

// cells[k] becomes bit k of bits (0 or 1), for k = 0 to 7.
inline void SetCellsOf8(uint32_t bits, uint8_t* cells) {
    std::memcpy(cells, kCellsOf8[bits & 0xFFu].data(), 8);
}

}  // namespace cell_bits
