#pragma once
// The dynamic array types the encoder works on. A fresh or enlarged array is zero-filled.

#include <cstddef>
#include <cstdint>
#include <vector>

using TByteArray = std::vector<uint8_t>;                 // codeword blocks, byte payloads
using TIntegerArray = std::vector<int32_t>;              // polynomial coefficients
using T2DByteArray = std::vector<std::vector<uint8_t>>;  // rows of matrix cells
using T2DBooleanArray = std::vector<std::vector<bool>>;  // the generator's module grid
