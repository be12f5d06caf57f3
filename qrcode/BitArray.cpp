/*
 * Assembles a bit stream in 32-bit words and reads it back as bytes. The append methods all end in
 * AppendStreamBits, which grows the storage through Reserve and relies on unused bits being 0.
 */
#include "BitArray.h"

#include <algorithm>
#include <limits>

#include "QRErrors.h"

namespace {

// Swaps neighbouring bits, then pairs, nibbles, bytes and halves: 1 becomes 0x80000000.
inline uint32_t ReverseBits(uint32_t x) {
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
    return (x >> 16) | (x << 16);
}

// Shifting a 32-bit value by 32 is undefined, so 32 is handled apart; 3 gives 7.
inline uint32_t LowBits(int32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

}  // namespace

inline void TBitArray::AppendStreamBits(uint32_t chunk, int32_t n) {
    const int64_t end = static_cast<int64_t>(size_) + n;
    // The second test matters when the words have room but the count would pass what size_ can
    // hold.
    if (end > 32 * static_cast<int64_t>(Bits.size()) || end > std::numeric_limits<int32_t>::max()) {
        Reserve(end);
    }
    chunk &= LowBits(n);
    const auto word = static_cast<size_t>(size_ >> 5);
    const int32_t offset = size_ & 31;
    Bits[word] |= static_cast<int32_t>(chunk << offset);
    // At offset 30 with n 5, two bits go into this word and three into the next.
    if (offset + n > 32) Bits[word + 1] |= static_cast<int32_t>(chunk >> (32 - offset));
    size_ += n;
}

void TBitArray::AppendBit(bool bit) { AppendStreamBits(bit ? 1u : 0u, 1); }

void TBitArray::AppendBits(uint32_t value, int32_t numBits) {
    if (numBits < 0 || numBits > 32) return;
    // Zero would mean a shift by 32 below. As an example, value 6 in 3 bits is reversed to 3 and
    // stored as 1, 1, 0.
    if (numBits == 0) return;
    // Stream order puts the most significant of the numBits bits first.
    AppendStreamBits(ReverseBits(value) >> (32 - numBits), numBits);
}

void TBitArray::AppendBitArray(const TBitArray& other) {
    // Reserving first means that a stream too long is refused before anything is appended.
    Reserve(static_cast<int64_t>(size_) + other.size_);
    for (int32_t done = 0; done < other.size_; done += 32) {
        const int32_t n = std::min(32, other.size_ - done);
        AppendStreamBits(static_cast<uint32_t>(other.Bits[static_cast<size_t>(done >> 5)]), n);
    }
}

void TBitArray::EnsureCapacity(int32_t n) {
    const int64_t capacity = 32 * static_cast<int64_t>(Bits.size());
    // Rounds up to whole words, 33 bits to 2, and adds them as zeros.
    if (capacity < n) Bits.resize((static_cast<size_t>(n) + 31) / 32, 0);
}

void TBitArray::Reserve(int64_t n) {
    // A stream this long can never become a symbol; refuse it before the count overflows.
    if (n > std::numeric_limits<int32_t>::max()) throw EQRMatrixTooLarge();
    EnsureCapacity(static_cast<int32_t>(n));
}

void TBitArray::ToBytes(int32_t bitOffset, TByteArray& array, int32_t offset,
                        int32_t numBytes) const {
    for (int32_t k = 0; k < numBytes; ++k) {
        const int32_t first = bitOffset + 8 * k;
        uint8_t byte = 0;
        // An aligned byte lies within one word; others may cross words and are read bit by bit.
        if ((first & 7) == 0) {
            // A whole byte of one word, least significant bit first in the word.
            const auto word = static_cast<uint32_t>(Bits[static_cast<size_t>(first >> 5)]);
            byte = static_cast<uint8_t>(ReverseBits((word >> (first & 31)) & 0xFFu) >> 24);
        } else {
            for (int32_t j = 0; j < 8; ++j) {
                if (Get(first + j)) byte |= static_cast<uint8_t>(0x80u >> j);
            }
        }
        array[static_cast<size_t>(offset + k)] = byte;
    }
}

void TBitArray::XorBits(const TBitArray& other) {
    if (Bits.size() != other.Bits.size()) return;
    for (size_t i = 0; i < Bits.size(); ++i) Bits[i] ^= other.Bits[i];
}
