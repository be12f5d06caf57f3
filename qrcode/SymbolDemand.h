#pragma once
// What a text asks of a QR symbol, in the units a user reads: the digits, characters or bytes
// its one data segment carries, against the most that the largest symbol (version 40) holds
// of them at an error-correction level. It tells the user why a text does not fit, and by how
// much.

#include <cstdint>
#include <string>

#include "QRMode.h"

class TEncoder;

struct TSymbolDemand {
    TQRMode Mode = TQRMode::Byte;
    int64_t Needed = 0;    // digits (numeric), characters (alphanumeric, kanji) or bytes
    int64_t MostHeld = 0;  // the same units, in a version-40 symbol at the level
    bool Fits() const { return Needed <= MostHeld; }
};

// Chooses the mode, filters the text and writes its payload as an encoding would, without
// building a symbol. level: 0 = L, 1 = M, 2 = Q, 3 = H.
TSymbolDemand MeasureDemand(TEncoder& encoder, const std::u16string& content, int32_t encodeOptions,
                            uint8_t level);

// The most a version-40 symbol holds in that mode at that level.
int64_t MostHeldInMode(TQRMode mode, uint8_t level);

// "The text needs 2,900 bytes; at level M a QR code holds at most 2,331."
std::u16string TooMuchTextMessage(const TSymbolDemand& demand, uint8_t level);
