#include "BitArray.h"

void TBitArray::AppendBit(bool bit) {
    EnsureCapacity(size_ + 1);
    if (bit) {
        Bits[static_cast<size_t>(size_ >> 5)] |= static_cast<int32_t>(1u << (size_ & 31));
    }
    ++size_;
}

void TBitArray::AppendBits(uint32_t value, int32_t numBits) {
    if (numBits < 0 || numBits > 32) return;
    EnsureCapacity(size_ + numBits);
    for (int32_t k = numBits; k >= 1; --k) AppendBit(((value >> (k - 1)) & 1u) != 0);
}

void TBitArray::AppendBitArray(const TBitArray& other) {
    EnsureCapacity(size_ + other.size_);
    for (int32_t i = 0; i < other.size_; ++i) AppendBit(other.Get(i));
}

void TBitArray::EnsureCapacity(int32_t n) {
    const int64_t capacity = 32 * static_cast<int64_t>(Bits.size());
    if (capacity < n) Bits.resize((static_cast<size_t>(n) + 31) / 32, 0);
}

void TBitArray::ToBytes(int32_t bitOffset, TByteArray& array, int32_t offset,
                        int32_t numBytes) const {
    for (int32_t k = 0; k < numBytes; ++k) {
        uint8_t byte = 0;
        for (int32_t j = 0; j < 8; ++j) {
            if (Get(bitOffset + 8 * k + j)) byte |= static_cast<uint8_t>(0x80u >> j);
        }
        array[static_cast<size_t>(offset + k)] = byte;
    }
}

void TBitArray::XorBits(const TBitArray& other) {
    if (Bits.size() != other.Bits.size()) return;
    for (size_t i = 0; i < Bits.size(); ++i) Bits[i] ^= other.Bits[i];
}
