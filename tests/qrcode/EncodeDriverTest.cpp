/*
 * Follows a text through TEncoder to the finished symbol and checks what comes out at each stage.
 * EncodeText runs the whole path, and CodewordsOf reads the codewords back from the matrix, so
 * tests can compare them with hand-made streams. The steps in between (padding, block sizes,
 * interleaving and error correction) are also called on their own with inputs whose results can be
 * worked out by hand. The last test sets random texts against reference::Encode. The random
 * generators have fixed seeds, so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BitStrings.h"
#include "Encoder.h"
#include "GenericGF.h"
#include "QRErrors.h"
#include "QR_URL.h"
#include "QR_Win1251.h"
#include "ReedSolomonEncoder.h"
#include "ReferenceEncoder.h"
#include "SymbolReader.h"
#include "SymbolTables.h"
#include "Version.h"

namespace {

// Ordinals 0 to 3 stand for L, M, Q and H. An ordinal is not the two-bit value in the format
// information; that one is Bits.
TErrorCorrectionLevel Level(uint8_t ordinal) {
    TErrorCorrectionLevel level;
    level.SetOrdinal(ordinal);
    return level;
}

struct TEncoded {
    TQRCode Code;
    std::u16string Filtered;
};

std::unique_ptr<TEncoded> EncodeText(const std::u16string& text, int32_t options, uint8_t level) {
    auto result = std::make_unique<TEncoded>();
    TEncoder().Encode(result->Filtered, text, options, Level(level), result->Code);
    return result;
}

std::vector<uint8_t> Hex(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

// Version and mask come from the record, because the reader needs both to find and unmask the data
// modules. The bytes are in the symbol's interleaved order.
std::vector<uint8_t> CodewordsOf(const TEncoded& e) {
    return ReadCodewords(*e.Code.Matrix, e.Code.Version, e.Code.MaskPattern);
}

TEST(EncodeDriver, StandardExampleDigitsAtLevelM) {
    // Mode 0001, the count 8 in ten bits, then 012, 345 and 67 in 10, 10 and 7 bits make 41 bits.
    // Four terminator bits and three zeros fill the sixth byte, 0x80, and ten pad bytes bring the
    // block to the 16 data codewords of version 1-M.
    const std::vector<uint8_t> data = Hex({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                           0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11});
    const std::vector<uint8_t> ec =
        Hex({0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55});
    std::vector<uint8_t> stream = data;
    stream.insert(stream.end(), ec.begin(), ec.end());
    // Automatic choice and forced numeric mode must give the same symbol. Version 1 has one block,
    // so its stream is simply data followed by error correction.
    for (int32_t options : {0, 1}) {
        const auto e = EncodeText(u"01234567", options, 1);
        EXPECT_EQ(e->Code.Version, 1);
        EXPECT_EQ(e->Code.Mode, TQRMode::Numeric);
        EXPECT_EQ(e->Filtered, u"01234567");
        EXPECT_EQ(CodewordsOf(*e), stream);
    }
    EXPECT_EQ(TEncoder::ComputeBlockECBytes(TByteArray(data.begin(), data.end()), 10),
              TByteArray(ec.begin(), ec.end()));
}

// The error-correction codewords come from tables made once per process; they must be those
// that a field and a Reed-Solomon encoder made for the block give, for every block size a
// symbol has and for larger ones.
TEST(EncodeDriver, BlockECBytesEqualThoseOfAFreshField) {
    std::mt19937 random(3);
    for (int32_t ec = -1; ec <= 34; ++ec) {
        for (size_t length : {0u, 1u, 2u, 9u, 19u, 68u, 123u, 200u}) {
            for (int32_t kind = 0; kind < 3; ++kind) {
                // All zeros, random, random after leading zeros.
                TByteArray data(length);
                for (size_t i = 0; i < length; ++i) {
                    const bool zero = kind == 0 || (kind == 2 && i < length / 2);
                    data[i] = zero ? 0 : static_cast<uint8_t>(random() % 256);
                }
                TIntegerArray toEncode(data.begin(), data.end());
                // The places start at zero because the encoder leaves a block without data
                // untouched, so for length 0 the expected bytes are ec zeros. std::max keeps -1
                // out of the unsigned sum, where it would wrap.
                toEncode.resize(length + static_cast<size_t>(std::max(ec, 0)), 0);
                const auto field = TGenericGF::NewQRField();
                TReedSolomonEncoder(*field).Encode(toEncode, ec);
                const TByteArray expected(toEncode.begin() + static_cast<std::ptrdiff_t>(length),
                                          toEncode.end());
                ASSERT_EQ(TEncoder::ComputeBlockECBytes(data, ec), expected)
                    << "ec " << ec << " length " << length << " kind " << kind;
            }
        }
    }
}

TEST(EncodeDriver, EmptyTextIsAnEmptyByteSegment) {
    const auto e = EncodeText(u"", 0, 0);
    EXPECT_EQ(e->Code.Version, 1);
    EXPECT_EQ(e->Code.Mode, TQRMode::Byte);
    // Mode 0100, a count of eight zero bits and the four-bit terminator fill exactly two bytes.
    // The other 17 of version 1-L's 19 data codewords are pads, 0xEC first.
    std::vector<uint8_t> expected = Hex({0x40, 0x00});
    for (int i = 0; expected.size() < 19; ++i) expected.push_back(i % 2 == 0 ? 0xEC : 0x11);
    const std::vector<uint8_t> codewords = CodewordsOf(*e);
    EXPECT_EQ(std::vector<uint8_t>(codewords.begin(), codewords.begin() + 19), expected);
}

TEST(EncodeDriver, RecordHoldsTheFinishedSymbol) {
    for (uint8_t level = 0; level < 4; ++level) {
        const auto e = EncodeText(u"Grüße aus Köln", 0, level);
        ASSERT_NE(e->Code.Matrix, nullptr);
        ASSERT_NE(e->Code.ECLevel, nullptr);
        EXPECT_EQ(e->Code.ECLevel->Ordinal, level);
        const TByteMatrix& m = *e->Code.Matrix;
        EXPECT_EQ(m.Width(), 4 * e->Code.Version + 17);
        EXPECT_EQ(m.Height(), m.Width());
        // A cell left at -1 was not placed. It would also spoil the word below, where -1 shifted
        // by i sets each bit from i upwards.
        for (int32_t y = 0; y < m.Height(); ++y)
            for (int32_t x = 0; x < m.Width(); ++x) ASSERT_NE(m.Get(x, y), -1);
        // The mask in the format information is the one chosen.
        int32_t word = 0;
        // Column and row pairs of the copy around the top-left finder, lowest bit first. Index 6
        // is skipped in both directions because the timing patterns run there.
        const int32_t coordinates[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                            {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                            {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
        for (int32_t i = 0; i < 15; ++i) word |= m.Get(coordinates[i][0], coordinates[i][1]) << i;
        // The symbol stores the word XORed with 0x5412, so the same XOR recovers it: two level
        // bits, three mask bits, ten check bits. For level bits 01 and mask 3 it starts 01011,
        // giving 3 for the mask and 1 for the level.
        word ^= 0x5412;
        EXPECT_EQ((word >> 10) & 7, e->Code.MaskPattern);
        EXPECT_EQ(word >> 13, Level(level).Bits);
    }
}

int32_t VersionOf(const std::u16string& text, int32_t options, uint8_t level) {
    return EncodeText(text, options, level)->Code.Version;
}

void ExpectTooLarge(const std::u16string& text, int32_t options, uint8_t level) {
    std::u16string filtered;
    TQRCode code;
    // A try block instead of EXPECT_THROW, since the checks after the throw look at the message
    // and at what Encode left in its outputs.
    try {
        TEncoder().Encode(filtered, text, options, Level(level), code);
        ADD_FAILURE() << text.size() << " characters fit, options " << options << " level "
                      << int{level};
    } catch (const EQRMatrixTooLarge& e) {
        EXPECT_EQ(e.Message(), u"Trying to store too many bytes");
        EXPECT_EQ(code.Version, -1);  // nothing written to the record
        EXPECT_EQ(code.Matrix, nullptr);
        EXPECT_FALSE(filtered.empty());  // the filtered text is set before the version choice
    }
}

TEST(EncodeDriver, CapacityLimitsOfEveryModeAndLevel) {
    struct TLimit {
        int32_t Options;
        char16_t Character;
        int32_t Largest[4];
    };
    // Version 40-L has 2956 data codewords, 23648 bits. 7089 digits need 4 + 14 + 23630 bits and
    // fill them exactly; 2953 bytes need 4 + 16 + 23624 = 23644, and one more byte overflows.
    const TLimit limits[] = {
        {1, u'7', {7089, 5596, 3993, 3057}}, {2, u'Z', {4296, 3391, 2420, 1852}},
        {3, u'a', {2953, 2331, 1663, 1273}}, {4, u'a', {2953, 2331, 1663, 1273}},
        {5, u'a', {2950, 2328, 1660, 1270}},  // the byte-order mark takes three bytes
    };
    for (const TLimit& limit : limits) {
        for (uint8_t level = 0; level < 4; ++level) {
            const std::u16string largest(static_cast<size_t>(limit.Largest[level]),
                                         limit.Character);
            EXPECT_EQ(VersionOf(largest, limit.Options, level), 40)
                << limit.Options << "/" << int{level};
            EXPECT_EQ(VersionOf(largest, 0, level), 40);
            ExpectTooLarge(largest + limit.Character, limit.Options, level);
        }
    }
}

TEST(EncodeDriver, VersionChoiceInTwoPasses) {
    // Version 1-L holds 152 bits: 17 bytes take 4 + 8 + 136 = 148, 18 take 156.
    EXPECT_EQ(VersionOf(std::u16string(17, u'a'), 0, 0), 1);
    EXPECT_EQ(VersionOf(std::u16string(18, u'a'), 0, 0), 2);
    // Both pass the first pass at version 10; the second needs version 10's wider count.
    EXPECT_EQ(VersionOf(std::u16string(652, u'1'), 0, 0), 10);
    // Version 10-L holds 2192 bits. 653 digits take 2177 bits plus the mode's 4: with a 10-bit
    // count that is 2191, with the 12-bit count of version 10 it is 2193, so the choice moves on
    // to 11. 652 digits end at 2190.
    EXPECT_EQ(VersionOf(std::u16string(653, u'1'), 0, 0), 11);
    EXPECT_EQ(VersionOf(std::u16string(395, u'A'), 0, 0), 10);
    // 396 characters take 2178 bits: 2191 in all with a 9-bit count, 2193 with 11 bits.
    EXPECT_EQ(VersionOf(std::u16string(396, u'A'), 0, 0), 11);
    // The count is written with the width of the final version: 16 bits from version 10 on.
    const auto e = EncodeText(std::u16string(300, u'a'), 3, 0);
    ASSERT_GE(e->Code.Version, 10);
    const std::vector<uint8_t> codewords = CodewordsOf(*e);
    // The first block's codewords lie one block count apart in the interleaved stream.
    TErrorCorrectionLevel levelL = Level(0);
    const auto blocks = static_cast<size_t>(
        TVersion::LookupVersion(e->Code.Version)->BlocksForLevel(levelL).NumBlocks());
    EXPECT_EQ(codewords[0], 0x40);                    // mode 0100, then the count's first four bits
    EXPECT_EQ(codewords[blocks], (300 >> 4) & 0xFF);  // 300 = 0x012C in 16 bits
    EXPECT_EQ(codewords[2 * blocks] >> 4, 300 & 15);
}

TEST(EncodeDriver, TerminatorAndPadding) {
    struct TCase {
        int32_t Bits;
        int32_t DataBytes;
        std::string Tail;  // what follows the given bits
    };
    const TCase cases[] = {
        {16, 2, ""},    // full: no terminator
        {14, 2, "00"},  // room for two terminator bits only
        {9, 3,
         "0000"
         "000"
         "11101100"},  // terminator, byte boundary, one pad
        {8, 5,
         "0000"
         "0000"
         "11101100"
         "00010001"
         "11101100"},
    };
    // The given bits are ones, so added zeros stand out. With 9 bits and 3 bytes, four terminator
    // bits lead to 13, three zeros to 16, and one 0xEC to 24.
    for (const TCase& c : cases) {
        TBitArray bits;
        for (int32_t i = 0; i < c.Bits; ++i) bits.AppendBit(true);
        TEncoder::TerminateAndPad(c.DataBytes, bits);
        EXPECT_EQ(BitString(bits), std::string(static_cast<size_t>(c.Bits), '1') + c.Tail);
        EXPECT_EQ(bits.Size(), 8 * c.DataBytes);
    }
}

TEST(EncodeDriver, BlockSizesFollowTheVersionTable) {
    for (int32_t number = 1; number <= 40; ++number) {
        const auto version = TVersion::LookupVersion(number);
        for (uint8_t ordinal = 0; ordinal < 4; ++ordinal) {
            const TECBlocks& blocks = version->BlocksForLevel(Level(ordinal));
            // Runs on across the groups, because GetBlockSizes numbers the blocks of a symbol in
            // one sequence. For version 5-Q, blocks 0 and 1 have 15 data codewords, 2 and 3 have
            // 16.
            int32_t blockID = 0;
            for (const TECB& group : blocks.ECBlocks()) {
                for (int32_t k = 0; k < group.Count; ++k, ++blockID) {
                    int32_t data = 0, ec = 0;
                    TEncoder::GetBlockSizes(version->TotalCodewords(),
                                            symbol_tables::kDataCodewords[number - 1][ordinal],
                                            blocks.NumBlocks(), blockID, data, ec);
                    EXPECT_EQ(data, group.DataCodewords) << number << "/" << int{ordinal};
                    EXPECT_EQ(ec, blocks.ECCodewordsPerBlock()) << number << "/" << int{ordinal};
                }
            }
        }
    }
}

TEST(EncodeDriver, InterleavingOfVersionFiveQ) {
    // Blocks of 15, 15, 16 and 16 data codewords, 18 error-correction codewords each.
    TBitArray data;
    // Each data byte holds its own index, so a byte in the result tells where it came from. 62
    // data and 4 x 18 error-correction bytes make the 134.
    for (uint32_t i = 0; i < 62; ++i) data.AppendBits(i, 8);
    TBitArray result;
    TEncoder::InterleaveBlocks(data, 134, 62, 4, result);
    ASSERT_EQ(result.Size(), 134 * 8);
    TByteArray stream(134);
    result.ToBytes(0, stream, 0, 134);
    const int32_t starts[4] = {0, 15, 30, 46};
    const int32_t lengths[4] = {15, 15, 16, 16};
    std::vector<uint8_t> expected;
    // Taken column by column: 0, 15, 30, 46, then 1, 16, 31, 47. In the last column the two short
    // blocks have run out and are skipped, leaving 45 and 61.
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t b = 0; b < 4; ++b)
            if (i < lengths[b]) expected.push_back(static_cast<uint8_t>(starts[b] + i));
    std::vector<TByteArray> ec;
    for (int32_t b = 0; b < 4; ++b) {
        TByteArray block;
        for (int32_t i = 0; i < lengths[b]; ++i)
            block.push_back(static_cast<uint8_t>(starts[b] + i));
        ec.push_back(TEncoder::ComputeBlockECBytes(block, 18));
    }
    for (size_t i = 0; i < 18; ++i)
        for (int32_t b = 0; b < 4; ++b) expected.push_back(ec[static_cast<size_t>(b)][i]);
    EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.end()), expected);
    EXPECT_EQ(stream[60], 45);  // the 16th data codewords of blocks 3 and 4 come last
    EXPECT_EQ(stream[61], 61);
}

// Every symbol equals the one the plain steps give: many texts of every kind and length class,
// in every encoding (the two extra encoders included) and at every level, over the whole range
// of versions and the texts that fit none.
TEST(EncodeDriver, SymbolsEqualThoseOfThePlainSteps) {
    std::mt19937 random(11);
    const std::u16string kinds[] = {u"0123456789", u"ABCXYZ0189 $%*+-./:",
                                    u"abcdefghijklmnopqrstuvwxyz,;!?",
                                    u"aZ9 \u00e9\u00ff\u0416\u044f\u20ac"};
    const int32_t lengths[] = {0, 1, 2, 7, 17, 18, 41, 100, 230, 500, 900, 1500, 2400, 3100};
    int32_t versions = 0, tooLarge = 0;
    for (uint8_t level = 0; level < 4; ++level) {
        for (const std::u16string& kind : kinds) {
            for (int32_t length : lengths) {
                std::u16string text;
                // Text and options draw on one random sequence, so a change to kinds or lengths
                // shifts the later cases, and with them the version classes and overflows checked
                // at the end.
                for (int32_t i = 0; i < length; ++i) text += kind[random() % kind.size()];
                const int32_t options = static_cast<int32_t>(random() % 8);
                std::unique_ptr<TEncoder> encoder = options == qeURL ? TURLEncoder::Create()
                                                    : options == qeWin1251
                                                        ? TWin1251Encoder::Create()
                                                        : TEncoder::Create();
                TQRCode expected;
                std::u16string expectedText;
                const bool fits = reference::Encode(*encoder, expectedText, text, options,
                                                    Level(level), expected);
                TQRCode code;
                std::u16string filtered;
                const auto where = [&] {
                    return "length " + std::to_string(length) + " options " +
                           std::to_string(options) + " level " + std::to_string(level);
                };
                if (!fits) {
                    EXPECT_THROW(encoder->Encode(filtered, text, options, Level(level), code),
                                 EQRMatrixTooLarge)
                        << where();
                    ++tooLarge;
                    continue;
                }
                encoder->Encode(filtered, text, options, Level(level), code);
                EXPECT_EQ(filtered, expectedText) << where();
                ASSERT_EQ(code.Version, expected.Version) << where();
                EXPECT_EQ(code.Mode, expected.Mode) << where();
                EXPECT_EQ(code.ECLevel->Ordinal, level) << where();
                EXPECT_EQ(code.MaskPattern, expected.MaskPattern) << where();
                EXPECT_EQ(code.Matrix->GetArray(), expected.Matrix->GetArray()) << where();
                // One bit for each class of versions, 1 to 9, 10 to 26 and 27 to 40, at whose
                // borders character counts change width. 7 means that all three came up.
                versions |= 1 << (code.Version <= 9 ? 0 : code.Version <= 26 ? 1 : 2);
            }
        }
    }
    EXPECT_EQ(versions, 7) << "small, middle and large versions";
    EXPECT_GT(tooLarge, 0);
}

}  // namespace
