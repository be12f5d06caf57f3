#pragma once
// Bit arrays as strings of '0' and '1', for readable expectations.

#include <cstdint>
#include <string>

#include "BitArray.h"

inline std::string BitString(const TBitArray& bits) {
    std::string s;
    for (int32_t i = 0; i < bits.Size(); ++i) s += bits.Get(i) ? '1' : '0';
    return s;
}

// value in width bits, most significant first.
inline std::string Bits(uint32_t value, int32_t width) {
    std::string s;
    for (int32_t k = width - 1; k >= 0; --k) s += ((value >> k) & 1u) ? '1' : '0';
    return s;
}

// The bytes of a bit array of whole bytes.
inline std::string BytesOf(const TBitArray& bits) {
    TByteArray bytes(static_cast<size_t>(bits.SizeInBytes()));
    bits.ToBytes(0, bytes, 0, bits.SizeInBytes());
    return std::string(bytes.begin(), bytes.end());
}
