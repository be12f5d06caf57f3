#pragma once
// A growable sequence of bits in which the data stream is assembled. Bit i is bit (i mod 32)
// of word (i div 32), least significant first; every bit at or beyond Size reads 0.

#include <cstdint>
#include <vector>

#include "QRArrays.h"

class TBitArray {
public:
    TBitArray() : Bits(1, 0) {}

    int32_t Size() const { return size_; }
    int32_t SizeInBytes() const { return (size_ + 7) / 8; }

    // No range check: i must lie below the capacity (32 x the number of words).
    bool Get(int32_t i) const {
        return (static_cast<uint32_t>(Bits[static_cast<size_t>(i >> 5)]) >> (i & 31)) & 1u;
    }
    void AppendBit(bool bit);
    // The low numBits bits of value, most significant first; nothing for numBits outside 0..32.
    void AppendBits(uint32_t value, int32_t numBits);
    void AppendBitArray(const TBitArray& other);
    void EnsureCapacity(int32_t n);
    // numBytes bytes into array[offset...], byte k from bits bitOffset + 8k .. + 8k + 7,
    // the first the most significant. The array must already be large enough.
    void ToBytes(int32_t bitOffset, TByteArray& array, int32_t offset, int32_t numBytes) const;
    // Word-wise exclusive or when both arrays have as many words; otherwise nothing.
    void XorBits(const TBitArray& other);

    std::vector<int32_t> Bits;

private:
    // Grows to n bits; raises EQRMatrixTooLarge beyond the largest count a Size can hold.
    void Reserve(int64_t n);
    // Appends the low n (1 to 32) bits of chunk, bit 0 of chunk first.
    void AppendStreamBits(uint32_t chunk, int32_t n);

    int32_t size_ = 0;
};
