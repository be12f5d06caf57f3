// The whole symbol: version choice, termination and padding, error correction per block,
// interleaving, mask choice and the final matrix.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "BlockCodewords.h"
#include "BlockPair.h"
#include "Encoder.h"
#include "GenericGF.h"
#include "MatrixUtil.h"
#include "QRErrors.h"
#include "ReedSolomonEncoder.h"
#include "Version.h"

namespace {

// The smallest version that holds header, count and data, in two passes: the count's width
// depends on the version, so the first pass assumes version 1's width and the second the
// width of the provisional version.
const TVersion& ChooseVersion(TQRMode mode, int32_t headerBits, int32_t dataBits,
                              const TErrorCorrectionLevel& ecLevel) {
    const auto bitsWithCountOf = [&](const TVersion& v) {
        return static_cast<int64_t>(headerBits) + TEncoder::CharacterCountWidth(mode, v) + dataBits;
    };
    const auto fit = [&](int64_t bits) {
        // A stream beyond any symbol's capacity fits none; no need to search.
        return bits > INT32_MAX - 7 ? nullptr
                                    : TVersion::FitVersion(static_cast<int32_t>(bits), ecLevel);
    };
    const TVersion* provisional = fit(bitsWithCountOf(*TVersion::LookupVersion(1)));
    if (provisional == nullptr) throw EQRMatrixTooLarge();
    const TVersion* version = fit(bitsWithCountOf(*provisional));
    if (version == nullptr) throw EQRMatrixTooLarge();
    return *version;
}

}  // namespace

void TEncoder::Encode(std::u16string& filteredContent, const std::u16string& content,
                      int32_t encodeOptions, const TErrorCorrectionLevel& ecLevel,
                      TQRCode& qrCode) {
    // The data segment: its mode, the characters it carries, their bits, its mode indicator.
    const TQRMode mode = SelectMode(content, encodeOptions);
    filteredContent = FilterText(content, mode, encodeOptions);
    TBitArray dataBits;
    AppendPayload(filteredContent, mode, dataBits, encodeOptions);
    TBitArray headerBits;
    AppendModeIndicator(mode, headerBits);

    const TVersion& version = ChooseVersion(mode, headerBits.Size(), dataBits.Size(), ecLevel);

    // The data codewords: header, character count, data, terminator and padding.
    TBitArray headerAndDataBits;
    headerAndDataBits.AppendBitArray(headerBits);
    const int32_t numLetters = mode == TQRMode::Byte ? dataBits.SizeInBytes()
                                                     : static_cast<int32_t>(filteredContent.size());
    AppendCharacterCount(numLetters, version.VersionNumber(), mode, headerAndDataBits);
    headerAndDataBits.AppendBitArray(dataBits);
    const TECBlocks& blocks = version.BlocksForLevel(ecLevel);
    const int32_t numDataBytes = version.TotalCodewords() - blocks.TotalECCodewords();
    TerminateAndPad(numDataBytes, headerAndDataBits);

    // The error-correction codewords of each block, interleaved with the data codewords.
    TBitArray finalBits;
    InterleaveBlocks(headerAndDataBits, version.TotalCodewords(), numDataBytes, blocks.NumBlocks(),
                     finalBits);

    qrCode.SetECLevel(ecLevel);
    qrCode.Mode = mode;
    qrCode.Version = version.VersionNumber();

    // The mask, chosen on trial builds in the symbol's own matrix, then the symbol with it.
    const int32_t dimension = version.Dimension();
    auto matrix = std::make_unique<TByteMatrix>(dimension, dimension);
    qrCode.MaskPattern = SelectMask(finalBits, *qrCode.ECLevel, qrCode.Version, *matrix);
    TMatrixUtil().BuildMatrix(finalBits, *qrCode.ECLevel, qrCode.Version, qrCode.MaskPattern,
                              *matrix);
    qrCode.SetMatrix(std::move(matrix));
}

void TEncoder::TerminateAndPad(int32_t numDataBytes, TBitArray& bits) {
    const int32_t capacity = 8 * numDataBytes;
    for (int32_t i = 0; i < 4 && bits.Size() < capacity; ++i) bits.AppendBit(false);
    const int32_t partial = bits.Size() % 8;
    if (partial != 0) bits.AppendBits(0, 8 - partial);
    const int32_t numPaddingBytes = numDataBytes - bits.SizeInBytes();
    for (int32_t i = 0; i < numPaddingBytes; ++i) bits.AppendBits(i % 2 == 0 ? 0xEC : 0x11, 8);
}

void TEncoder::GetBlockSizes(int32_t numTotalBytes, int32_t numDataBytes, int32_t numRSBlocks,
                             int32_t blockID, int32_t& numDataBytesInBlock,
                             int32_t& numECBytesInBlock) {
    const int32_t blocksInGroup2 = numTotalBytes % numRSBlocks;
    const int32_t blocksInGroup1 = numRSBlocks - blocksInGroup2;
    const int32_t totalInGroup1 = numTotalBytes / numRSBlocks;
    const int32_t totalInGroup2 = totalInGroup1 + 1;
    const int32_t dataInGroup1 = numDataBytes / numRSBlocks;
    const int32_t dataInGroup2 = dataInGroup1 + 1;
    if (blockID < blocksInGroup1) {
        numDataBytesInBlock = dataInGroup1;
        numECBytesInBlock = totalInGroup1 - dataInGroup1;
    } else {
        numDataBytesInBlock = dataInGroup2;
        numECBytesInBlock = totalInGroup2 - dataInGroup2;
    }
}

void TEncoder::InterleaveBlocks(const TBitArray& bits, int32_t numTotalBytes, int32_t numDataBytes,
                                int32_t numRSBlocks, TBitArray& result) {
    int32_t dataBytesOffset = 0;
    size_t maxNumDataBytes = 0;
    size_t maxNumECBytes = 0;
    std::vector<TBlockPair> blocks;
    blocks.reserve(static_cast<size_t>(numRSBlocks));
    for (int32_t blockID = 0; blockID < numRSBlocks; ++blockID) {
        int32_t numData = 0;
        int32_t numEC = 0;
        GetBlockSizes(numTotalBytes, numDataBytes, numRSBlocks, blockID, numData, numEC);
        TByteArray dataBytes(static_cast<size_t>(numData));
        bits.ToBytes(8 * dataBytesOffset, dataBytes, 0, numData);
        TByteArray ecBytes = ComputeBlockECBytes(dataBytes, numEC);
        maxNumDataBytes = std::max(maxNumDataBytes, dataBytes.size());
        maxNumECBytes = std::max(maxNumECBytes, ecBytes.size());
        blocks.emplace_back(std::move(dataBytes), std::move(ecBytes));
        dataBytesOffset += numData;
    }
    result.EnsureCapacity(result.Size() + 8 * numTotalBytes);
    for (size_t i = 0; i < maxNumDataBytes; ++i) {
        for (const TBlockPair& block : blocks) {
            if (i < block.DataBytes().size()) result.AppendBits(block.DataBytes()[i], 8);
        }
    }
    for (size_t i = 0; i < maxNumECBytes; ++i) {
        for (const TBlockPair& block : blocks) {
            if (i < block.ErrorCorrectionBytes().size()) {
                result.AppendBits(block.ErrorCorrectionBytes()[i], 8);
            }
        }
    }
}

TByteArray TEncoder::ComputeBlockECBytes(const TByteArray& dataBytes, int32_t numECBytesInBlock) {
    TByteArray ecBytes(static_cast<size_t>(std::max(numECBytesInBlock, 0)));
    // Without data or error correction the places stay 0, as the Reed-Solomon encoder leaves
    // them.
    if (ecBytes.empty() || dataBytes.empty()) return ecBytes;
    if (numECBytesInBlock <= block_codewords::kMaxECCodewords) {
        block_codewords::Compute(dataBytes.data(), dataBytes.size(), numECBytesInBlock,
                                 ecBytes.data());
        return ecBytes;
    }
    // More than any symbol uses: on a field of its own.
    TIntegerArray toEncode(dataBytes.size() + ecBytes.size(), 0);
    std::copy(dataBytes.begin(), dataBytes.end(), toEncode.begin());
    {
        const std::unique_ptr<TGenericGF> field = TGenericGF::NewQRField();
        TReedSolomonEncoder encoder(*field);
        encoder.Encode(toEncode, numECBytesInBlock);
    }
    for (size_t i = 0; i < ecBytes.size(); ++i) {
        ecBytes[i] = static_cast<uint8_t>(toEncode[dataBytes.size() + i] & 0xFF);
    }
    return ecBytes;
}
