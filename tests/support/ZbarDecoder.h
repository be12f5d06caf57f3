#pragma once
// The test oracle: an independent decoder (libzbar) reads QR symbols back from grey images.
// Native builds only.

#include <cstdint>
#include <string>
#include <vector>

struct TGreyImage {
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;  // row by row, 0 black .. 255 white
};

// The raw payload bytes of every QR symbol found (binary mode: no charset guessing).
std::vector<std::string> DecodeQRSymbols(const TGreyImage& image);
