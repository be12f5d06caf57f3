#pragma once
#include <cstdint>

// Data modes. The ordinals are fixed: the encoder's tables are indexed by them.
enum class TQRMode : uint8_t {
    Terminator = 0,
    Numeric = 1,
    Alphanumeric = 2,
    StructuredAppend = 3,
    Byte = 4,
    ECI = 5,
    Kanji = 6,
    FNC1FirstPosition = 7,
    FNC1SecondPosition = 8,
    Hanzi = 9,
};
