#pragma once
// The encoder's steps in their plain, slow forms, cell by cell and straight from their
// definitions, as oracles that the encoder's fast forms are compared with.

#include <cstdint>
#include <string>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "Encoder.h"
#include "ErrorCorrectionLevel.h"
#include "QRCode.h"

namespace reference {

// The four penalty rules and their sum, one cell at a time.
int32_t RunPenalty(const TByteMatrix& m);
int32_t BlockPenalty(const TByteMatrix& m);
int32_t FinderLikePenalty(const TByteMatrix& m);
int32_t DarkBalancePenalty(const TByteMatrix& m);
int32_t MaskPenalty(const TByteMatrix& m);

// The 15-bit format word assembled in bit arrays: level indicator and mask, their BCH check
// bits, exclusive-or 0x5412; appended to an empty bits, most significant bit first.
void FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern, TBitArray& bits);
// Fills the empty cells of matrix one at a time, in the zig-zag order of the data modules, with
// the bits of dataBits (false after the last) inverted where the mask says so; a maskPattern
// outside 0 to 7 inverts nothing.
void PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern, TByteMatrix& matrix);
// Clear, function patterns, format and version information, then the data bits placed and
// masked one cell at a time.
void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                 int32_t versionNumber, int32_t maskPattern, TByteMatrix& matrix);
// Every mask built in full and scored; the first of the lowest penalty.
int32_t SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                   int32_t versionNumber);

// The smallest version whose data codewords hold the mode indicator, the count in that
// version's own width and the data bits; 0 when none does.
int32_t VersionFor(TQRMode mode, int32_t dataBits, const TErrorCorrectionLevel& ecLevel);
// The version's blocks as its table lists them, each block's error-correction codewords from a
// field and a Reed-Solomon encoder made for it, interleaved codeword by codeword.
TBitArray InterleavedCodewords(const TBitArray& dataCodewords, int32_t versionNumber,
                               const TErrorCorrectionLevel& ecLevel);

// The whole symbol from the steps above and the encoder's segment steps (through encoder, so
// that a subclass's steps run). Returns false where no version holds the data.
bool Encode(TEncoder& encoder, std::u16string& filteredContent, const std::u16string& content,
            int32_t encodeOptions, const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode);

}  // namespace reference
