#pragma once
// Checks on the generator's results, written from what a QR symbol and the character
// encodings are rather than from the encoder's own code.

#include <cstdint>
#include <string>

#include "QRCodeGenerator.h"

// The characters that encoding number `encoding` carries of `data`, as the generator
// offers them in EncodedText.
std::u16string ExpectedEncodedText(const std::u16string& data, int32_t encoding);

// The grid of a successful encoding: a square of 4v + 17 modules plus the quiet zone on each
// side, the finder patterns with their separators, the timing patterns and the dark module,
// two equal and valid copies of the format information for the generator's level, the
// version information from version 7 on, and IsDark false everywhere outside the symbol.
void CheckSymbol(const TQRCodeGenerator& generator);
