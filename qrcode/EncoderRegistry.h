#pragma once
// The encodings the program offers, by number (TQREncoding), with the names the dialog lists
// them by and the encoder class of each one that the base encoder does not cover. A generator
// set up with RegisterEncoders encodes every one of them; the dialog, the fuzzer and the tests
// all set theirs up this way.

#include <array>
#include <string_view>

#include "Encoding.h"
#include "QRCodeGenerator.h"

struct TEncodingEntry {
    TQREncoding Encoding;
    std::u16string_view Name;
    // Null where the base encoder handles the encoding itself.
    TEncoderClass Class;
};

// Every encoding, entry i being encoding number i.
extern const std::array<TEncodingEntry, kEncodingCount> kEncodings;

// Registers the class of every encoding that has one.
void RegisterEncoders(TQRCodeGenerator& generator);
