#pragma once
// Reads every QR symbol in a grey picture (zbar's QR reader underneath) in passes that each
// add what they read: the picture as it is; around every finder pattern no symbol read covers,
// a local threshold and smooth enlargements (colours, low contrast, scaled, anti-aliased,
// blurred and tiny modules, light on dark); and for a small picture that showed nothing, a
// bordered, an inverted and an enlarged copy.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DecodeErrors.h"
#include "GreyPicture.h"

struct TPicturePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// Payload bytes under one character set designation: the ECI assignment number in force, -1
// where the symbol names none.
struct TPayloadSegment {
    int32_t Eci = -1;
    std::string Bytes;
};

struct TReadSymbol {
    std::vector<TPayloadSegment> Segments;
    // In picture pixels, in the symbol's own orientation: top-left, top-right, bottom-right,
    // bottom-left.
    std::array<TPicturePoint, 4> Corners{};
    int32_t Version = 0;
    int32_t ErrorCorrectionLevel = 0;  // 0 L, 1 M, 2 Q, 3 H
    // A part of a structured-append group read without the rest of it: part PartNumber (from
    // 1) of PartCount. Both 0 for a whole message; a group read complete comes joined.
    int32_t PartNumber = 0;
    int32_t PartCount = 0;
    // The structured-append group's parity, for parts and joined groups; -1 outside a group.
    int32_t GroupParity = -1;

    // All payload bytes, the segments joined.
    std::string Payload() const;
};

// Every symbol found, in reading order: top to bottom, and left to right among symbols side
// by side. An empty picture has none. A picture beyond the read limit is read reduced (see
// GreyPicture.h). Running out of memory raises EOutOfMemoryReading with the picture's size; a
// size that does not match the pixels raises EInvalidOperation.
std::vector<TReadSymbol> ReadQRCodes(const TGreyPicture& picture);
