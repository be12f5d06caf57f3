/*
 * Recomputes a symbol the direct way, so that a faster encoder can be compared with it. Encode
 * runs the chain: segment bits, smallest version, padded codewords, interleaving with error
 * correction, choice of mask, final matrix. Scoring, data placement, version choice and
 * interleaving are written out here, while the function patterns, mask conditions, BCH remainders
 * and segment steps are calls into TMatrixUtil and TEncoder. A comparison therefore says little
 * about those shared parts, which need checks of their own.
 */
#include "ReferenceEncoder.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "GenericGF.h"
#include "MatrixUtil.h"
#include "QRArrays.h"
#include "ReedSolomonEncoder.h"
#include "SymbolTables.h"
#include "Version.h"

namespace reference {

// Scores all rows, then all columns. A run of n equal cells, n at least 5, adds n - 2 in total: 3
// at its fifth cell and 1 for each further one, so a run of 7 adds 3 + 1 + 1 = 5.
int32_t RunPenalty(const TByteMatrix& m) {
    int32_t penalty = 0;
    for (bool rows : {true, false}) {
        const int32_t lines = rows ? m.Height() : m.Width();
        const int32_t length = rows ? m.Width() : m.Height();
        for (int32_t a = 0; a < lines; ++a) {
            // Restarting at 1 for each line keeps a run from carrying over from the end of the
            // line before.
            int32_t run = 1;
            for (int32_t b = 1; b < length; ++b) {
                const int32_t cur = rows ? m.Get(b, a) : m.Get(a, b);
                const int32_t prev = rows ? m.Get(b - 1, a) : m.Get(a, b - 1);
                run = cur == prev ? run + 1 : 1;
                if (run == 5) penalty += 3;
                if (run > 5) penalty += 1;
            }
        }
    }
    return penalty;
}

// Blocks may overlap, so each 2 by 2 position counts: a uniform area of 2 by 5 cells has four
// positions and adds 12. A matrix with a single row or column adds nothing.
int32_t BlockPenalty(const TByteMatrix& m) {
    int32_t penalty = 0;
    for (int32_t y = 0; y + 1 < m.Height(); ++y)
        for (int32_t x = 0; x + 1 < m.Width(); ++x) {
            const int32_t v = m.Get(x, y);
            if (v == m.Get(x + 1, y) && v == m.Get(x, y + 1) && v == m.Get(x + 1, y + 1))
                penalty += 3;
        }
    return penalty;
}

int32_t FinderLikePenalty(const TByteMatrix& m) {
    static const int32_t kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
    const auto cell = [&](bool horizontal, int32_t x, int32_t y, int32_t k) {
        return horizontal ? m.Get(x + k, y) : m.Get(x, y + k);
    };
    int32_t penalty = 0;
    for (int32_t y = 0; y < m.Height(); ++y) {
        for (int32_t x = 0; x < m.Width(); ++x) {
            for (bool horizontal : {true, false}) {
                const int32_t i = horizontal ? x : y;
                const int32_t n = horizontal ? m.Width() : m.Height();
                // The seven pattern cells must fit before the edge; this also keeps the reads
                // below inside the matrix.
                if (i + 6 >= n) continue;
                bool match = true;
                for (int32_t k = 0; k < 7; ++k)
                    match = match && cell(horizontal, x, y, k) == kPattern[k];
                if (!match) continue;
                // Four light cells are needed on one side, all inside the matrix: offsets 7 to 10
                // after the start, or 1 to 4 before it. Starting each flag from the bounds test
                // stops the loops from reading past the edge.
                bool after = i + 10 < n, before = i >= 4;
                for (int32_t k = 7; after && k <= 10; ++k) after = cell(horizontal, x, y, k) == 0;
                for (int32_t k = 1; before && k <= 4; ++k) before = cell(horizontal, x, y, -k) == 0;
                // One pattern adds 40 once, even with light cells on both sides.
                if (after || before) penalty += 40;
            }
        }
    }
    return penalty;
}

// The distance of the dark share from one half, scaled to 0 to 1 and rounded, so the result is 0
// or 1. With 24 dark cells in 100 it is 0.52, which gives 1. The matrix needs at least one cell,
// because the share is divided by the area.
int32_t DarkBalancePenalty(const TByteMatrix& m) {
    int32_t dark = 0;
    for (int32_t y = 0; y < m.Height(); ++y)
        for (int32_t x = 0; x < m.Width(); ++x) dark += m.Get(x, y) == 1;
    const double p = static_cast<double>(dark) / (m.Width() * m.Height()) * 100;
    return static_cast<int32_t>(std::nearbyint(std::abs(p - 50) / 50));
}

int32_t MaskPenalty(const TByteMatrix& m) {
    return RunPenalty(m) + BlockPenalty(m) + FinderLikePenalty(m) + DarkBalancePenalty(m);
}

void FormatInfoBits(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern, TBitArray& bits) {
    // Two level bits stand above three mask bits. Level L with mask 0 gives 01000, its check bits
    // are 0x3D6, and 0x23D6 exclusive-or 0x5412 is 0x77C4.
    const int32_t typeInfo = (ecLevel.Bits << 3) | maskPattern;
    bits.AppendBits(static_cast<uint32_t>(typeInfo), 5);
    bits.AppendBits(static_cast<uint32_t>(TMatrixUtil::BCHRemainder(typeInfo, 0x537)), 10);
    TBitArray mask;
    mask.AppendBits(0x5412, 15);
    bits.XorBits(mask);
}

void PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern, TByteMatrix& matrix) {
    const int32_t size = matrix.Width();
    int32_t bitIndex = 0;
    bool upwards = true;
    for (int32_t right = size - 1; right > 0; right -= 2) {
        // The size is odd, so right takes even values down to 8 and would then reach 6. Moving to
        // 5 makes the last pairs 5 and 4, 3 and 2, 1 and 0.
        if (right == 6) right = 5;  // the column pairs pass by the vertical timing pattern
        for (int32_t i = 0; i < size; ++i) {
            const int32_t y = upwards ? size - 1 - i : i;
            for (int32_t x : {right, right - 1}) {
                // A filled cell is passed over without using up a bit, so the patterns and the
                // format and version information must already be in place.
                if (matrix.Get(x, y) != -1) continue;
                bool bit = false;
                // Cells after the last bit are still masked as zeros; bits beyond the last free
                // cell are dropped without notice.
                if (bitIndex < dataBits.Size()) bit = dataBits.Get(bitIndex++);
                matrix.SetBoolean(x, y, bit != TMatrixUtil::MaskCondition(maskPattern, x, y));
            }
        }
        upwards = !upwards;
    }
}

void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                 int32_t versionNumber, int32_t maskPattern, TByteMatrix& matrix) {
    // 255 reads back as -1, the empty mark that PlaceDataBits looks for. The data goes in last
    // because it takes each cell left empty.
    matrix.Clear(255);
    TMatrixUtil::EmbedFunctionPatterns(versionNumber, matrix);
    TMatrixUtil::EmbedFormatInfo(ecLevel, maskPattern, matrix);
    TMatrixUtil::EmbedVersionInfo(versionNumber, matrix);
    PlaceDataBits(dataBits, maskPattern, matrix);
}

int32_t SelectMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                   int32_t versionNumber) {
    const int32_t size = 4 * versionNumber + 17;
    TByteMatrix matrix(size, size);
    int32_t best = -1;
    int32_t bestPenalty = 0;
    for (int32_t mask = 0; mask < 8; ++mask) {
        BuildMatrix(dataBits, ecLevel, versionNumber, mask, matrix);
        const int32_t penalty = MaskPenalty(matrix);
        // The strict comparison keeps the lower mask number on a tie. One matrix serves all eight
        // masks because BuildMatrix clears it first.
        if (best < 0 || penalty < bestPenalty) {
            best = mask;
            bestPenalty = penalty;
        }
    }
    return best;
}

int32_t VersionFor(TQRMode mode, int32_t dataBits, const TErrorCorrectionLevel& ecLevel) {
    for (int32_t number = 1; number <= 40; ++number) {
        // The width of the count depends on the version, so it is looked up again for each
        // candidate. In byte mode version 1 at level L holds 152 bits; less 4 and 8 that leaves
        // 140, or 17 bytes.
        const int32_t count = TEncoder::CharacterCountWidth(mode, *TVersion::LookupVersion(number));
        const int64_t capacity = 8 * symbol_tables::kDataCodewords[number - 1][ecLevel.Ordinal];
        if (4 + count + static_cast<int64_t>(dataBits) <= capacity) return number;
    }
    return 0;
}

TBitArray InterleavedCodewords(const TBitArray& dataCodewords, int32_t versionNumber,
                               const TErrorCorrectionLevel& ecLevel) {
    const TECBlocks& blocks = TVersion::LookupVersion(versionNumber)->BlocksForLevel(ecLevel);
    std::vector<TByteArray> data;
    std::vector<TByteArray> ec;
    int32_t bit = 0;
    for (const TECB& group : blocks.ECBlocks()) {
        for (int32_t k = 0; k < group.Count; ++k) {
            TIntegerArray toEncode;
            for (int32_t i = 0; i < group.DataCodewords; ++i) {
                int32_t byte = 0;
                // Most significant bit first. The position runs on from block to block, so
                // dataCodewords must hold the data codewords of all the blocks.
                for (int32_t j = 0; j < 8; ++j) byte = 2 * byte + dataCodewords.Get(bit++);
                toEncode.push_back(byte);
            }
            data.emplace_back(toEncode.begin(), toEncode.end());
            // Makes room at the end for the check codewords, which Encode writes there and which
            // are then copied out.
            toEncode.resize(toEncode.size() + static_cast<size_t>(blocks.ECCodewordsPerBlock()), 0);
            const auto field = TGenericGF::NewQRField();
            TReedSolomonEncoder(*field).Encode(toEncode, blocks.ECCodewordsPerBlock());
            ec.emplace_back(toEncode.end() - blocks.ECCodewordsPerBlock(), toEncode.end());
        }
    }
    TBitArray result;
    // All data codewords come before the first error-correction codeword.
    for (const std::vector<TByteArray>* part : {&data, &ec}) {
        for (size_t i = 0;; ++i) {
            bool any = false;
            for (const TByteArray& block : *part) {
                // Blocks can differ by one data codeword. With two blocks of 15 and two of 16, the
                // last round takes a codeword from the longer two only.
                if (i >= block.size()) continue;
                result.AppendBits(block[i], 8);
                any = true;
            }
            if (!any) break;
        }
    }
    return result;
}

bool Encode(TEncoder& encoder, std::u16string& filteredContent, const std::u16string& content,
            int32_t encodeOptions, const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode) {
    const TQRMode mode = encoder.SelectMode(content, encodeOptions);
    filteredContent = encoder.FilterText(content, mode, encodeOptions);
    TBitArray dataBits;
    encoder.AppendPayload(filteredContent, mode, dataBits, encodeOptions);
    const int32_t version = VersionFor(mode, dataBits.Size(), ecLevel);
    // On failure filteredContent has already been replaced, while qrCode is untouched.
    if (version == 0) return false;

    TBitArray codewords;
    TEncoder::AppendModeIndicator(mode, codewords);
    // Byte mode counts encoded bytes, since one character can take several; the other modes count
    // characters.
    const int32_t numLetters = mode == TQRMode::Byte ? dataBits.SizeInBytes()
                                                     : static_cast<int32_t>(filteredContent.size());
    // The width of the count needs the version, and the version needs the data length, which is
    // why the payload was built separately and is joined on only now.
    TEncoder::AppendCharacterCount(numLetters, version, mode, codewords);
    codewords.AppendBitArray(dataBits);
    TEncoder::TerminateAndPad(symbol_tables::kDataCodewords[version - 1][ecLevel.Ordinal],
                              codewords);
    const TBitArray finalBits = InterleavedCodewords(codewords, version, ecLevel);

    qrCode.SetECLevel(ecLevel);
    qrCode.Mode = mode;
    qrCode.Version = version;
    qrCode.MaskPattern = SelectMask(finalBits, ecLevel, version);
    auto matrix = std::make_unique<TByteMatrix>(4 * version + 17, 4 * version + 17);
    // SelectMask returns only the number of the mask, so the chosen symbol is built once more
    // here.
    BuildMatrix(finalBits, ecLevel, version, qrCode.MaskPattern, *matrix);
    qrCode.SetMatrix(std::move(matrix));
    return true;
}

}  // namespace reference
