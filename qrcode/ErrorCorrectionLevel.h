#pragma once
#include <cstdint>

// One of the four error-correction levels with its two-bit format indicator.
// Ordinal: 0 = L, 1 = M, 2 = Q, 3 = H. The indicator is not the ordinal: L 1, M 0, Q 3, H 2.
class TErrorCorrectionLevel {
public:
    int32_t Bits = 0;
    uint8_t Ordinal = 0;

    // ordinal must be 0 to 3
    void SetOrdinal(uint8_t ordinal) {
        static constexpr int32_t kIndicator[4] = {1, 0, 3, 2};
        Ordinal = ordinal;
        Bits = kIndicator[ordinal & 3];
    }
    void Assign(const TErrorCorrectionLevel& other) {
        Bits = other.Bits;
        Ordinal = other.Ordinal;
    }
};
