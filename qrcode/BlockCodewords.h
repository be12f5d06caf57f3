#pragma once
// The error-correction codewords of one block from tables made once per process: the QR
// field's exponents and logarithms and its generator polynomials up to the largest degree a
// symbol uses. The field never differs, so there is no need to build it for every block; the
// tables are only read once they exist, from any thread.

#include <cstddef>
#include <cstdint>

namespace block_codewords {

// The most error-correction codewords in one block of any version and level.
constexpr int32_t kMaxECCodewords = 30;

// The numEC (1 to kMaxECCodewords) error-correction codewords of the numData data codewords:
// the remainder of their polynomial times x^numEC divided by the generator of degree numEC,
// highest degree first, with the leading zeros a shorter remainder leaves.
void Compute(const uint8_t* data, size_t numData, int32_t numEC, uint8_t* ec);

}  // namespace block_codewords
