#pragma once
// Turns a text into a complete QR symbol: chooses the data mode, filters the text to what the
// mode and character encoding can carry, writes the one data segment, chooses the version,
// adds the error correction, chooses the mask and builds the matrix.
//
// Encode options select the character encoding (TQREncoding): automatic, numeric,
// alphanumeric, ISO-8859-1, UTF-8, UTF-8 with byte-order mark. Any other value is byte mode
// with no conversion of this class's own (subclasses add theirs).

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "Encoding.h"
#include "ErrorCorrectionLevel.h"
#include "QRArrays.h"
#include "QRCode.h"
#include "QRMode.h"

class TVersion;
namespace module_lines {
template <int32_t N>
struct TModuleLines;
}

class TEncoder {
public:
    TEncoder() = default;
    virtual ~TEncoder() = default;
    // The factory registered with the generator for this class.
    static std::unique_ptr<TEncoder> Create();

    // The segment, in three steps a subclass may replace. SelectMode may change encodeOptions
    // (the automatic choice of the byte encoding).
    virtual TQRMode SelectMode(const std::u16string& content, int32_t& encodeOptions);
    virtual std::u16string FilterText(const std::u16string& content, TQRMode mode,
                                      int32_t encodeOptions);
    virtual void AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                               int32_t encodeOptions);

    // The whole symbol. filteredContent receives the characters actually encoded. Raises
    // EQRMatrixTooLarge when no version holds the data.
    void Encode(std::u16string& filteredContent, const std::u16string& content,
                int32_t encodeOptions, const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode);

    // Segment helpers.
    static int32_t AlphanumericValue(int32_t code);
    static int32_t CharacterCountWidth(TQRMode mode, const TVersion& version);
    static void AppendModeIndicator(TQRMode mode, TBitArray& bits);
    static void AppendCharacterCount(int32_t numLetters, int32_t versionNumber, TQRMode mode,
                                     TBitArray& bits);
    static void AppendNumericData(const std::u16string& content, TBitArray& bits);
    static void AppendAlphanumericData(const std::u16string& content, TBitArray& bits);
    static void AppendByteModeData(const std::u16string& content, TBitArray& bits,
                                   int32_t encodeOptions);
    static void AppendKanjiData(const std::u16string& content, TBitArray& bits);
    // Each byte in 8 bits, in order.
    static void AppendBytes(const std::string& bytes, TBitArray& bits);

    // Codeword helpers of the driver.
    static void TerminateAndPad(int32_t numDataBytes, TBitArray& bits);
    static void GetBlockSizes(int32_t numTotalBytes, int32_t numDataBytes, int32_t numRSBlocks,
                              int32_t blockID, int32_t& numDataBytesInBlock,
                              int32_t& numECBytesInBlock);
    static void InterleaveBlocks(const TBitArray& bits, int32_t numTotalBytes, int32_t numDataBytes,
                                 int32_t numRSBlocks, TBitArray& result);
    static TByteArray ComputeBlockECBytes(const TByteArray& dataBytes, int32_t numECBytesInBlock);

    // Mask choice: the mask 0 to 7 with the lowest penalty, the lower number on a tie.
    // matrix is scratch space of the version's size; it is left holding the build for mask 7.
    static int32_t SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                              int32_t versionNumber, TByteMatrix& matrix);

    // The penalty of a finished matrix, the sum of the four rules.
    static int32_t MaskPenalty(const TByteMatrix& matrix);
    static int32_t RunPenalty(const TByteMatrix& matrix);
    static int32_t BlockPenalty(const TByteMatrix& matrix);
    static int32_t FinderLikePenalty(const TByteMatrix& matrix);
    static int32_t DarkBalancePenalty(const TByteMatrix& matrix);
    // The same on the matrix held as module lines, as the mask choice holds its trials. With a
    // bound, the sum stops as soon as it reaches the bound: the result is the penalty when that
    // is below the bound, otherwise a value of at least the bound.
    template <int32_t N>
    static int32_t MaskPenalty(const module_lines::TModuleLines<N>& lines,
                               int32_t bound = INT32_MAX);
    template <int32_t N>
    static int32_t RunPenalty(const module_lines::TModuleLines<N>& lines);
    template <int32_t N>
    static int32_t BlockPenalty(const module_lines::TModuleLines<N>& lines);
    template <int32_t N>
    static int32_t FinderLikePenalty(const module_lines::TModuleLines<N>& lines);
    template <int32_t N>
    static int32_t DarkBalancePenalty(const module_lines::TModuleLines<N>& lines);
};
