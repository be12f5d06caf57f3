// A real decoder (libzbar) must read every symbol back to exactly the payload bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Encoder.h"
#include "EncoderRegistry.h"
#include "MatrixUtil.h"
#include "QRCodeGenerator.h"
#include "QR_Win1251.h"
#include "SymbolImage.h"
#include "SymbolTables.h"
#include "Utf8.h"
#include "Version.h"
#include "ZbarDecoder.h"

namespace {

using symbol_tables::kDataCodewords;

struct TModeCapacity {
    int32_t Encoding;       // forced mode
    int32_t CountWidth[3];  // versions 1-9, 10-26, 27-40
    int32_t BitsPerGroup, GroupSize, BitsForOne, BitsForTwo;
};
constexpr TModeCapacity kNumeric{1, {10, 12, 14}, 10, 3, 4, 7};
// BitsForTwo is filler here and in kByte: groups of two leave at most one character over, and
// groups of one leave none.
constexpr TModeCapacity kAlphanumeric{2, {9, 11, 13}, 11, 2, 6, 6};
constexpr TModeCapacity kByte{3, {8, 16, 16}, 8, 1, 8, 8};

// Bits for the characters alone, without mode indicator or count. Eight digits are two full groups
// and a rest of two: 2 * 10 + 7 = 27.
int32_t DataBits(int32_t chars, const TModeCapacity& m) {
    const int32_t rest = chars % m.GroupSize;
    return chars / m.GroupSize * m.BitsPerGroup + (rest == 1   ? m.BitsForOne
                                                   : rest == 2 ? m.BitsForTwo
                                                               : 0);
}

// The most characters of a mode that version v holds at a level.
int32_t Capacity(int32_t version, int32_t level, const TModeCapacity& m) {
    const int32_t column = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    // The 4-bit mode indicator and the character count come out of the same data codewords.
    // Version 1 at level 0 in numeric mode leaves 8 * 19 - 4 - 10 = 138 bits, which hold 41 digits
    // (137 bits) but not 42 (140 bits).
    const int32_t bits = 8 * kDataCodewords[version - 1][level] - 4 - m.CountWidth[column];
    int32_t chars = 0;
    while (DataBits(chars + 1, m) <= bits) ++chars;
    return chars;
}

// The characters come from a xorshift generator seeded by the arguments alone, so a failing symbol
// comes out the same on the next run. Byte mode draws from all 256 values, zero included.
std::string PayloadOf(const TModeCapacity& m, int32_t length, int32_t seed) {
    static const std::string kAlphanumericSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::string s;
    uint32_t state = 2463534242u + static_cast<uint32_t>(seed);
    for (int32_t i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if (m.Encoding == 1)
            s += static_cast<char>('0' + state % 10);
        else if (m.Encoding == 2)
            s += kAlphanumericSet[state % 45];
        else
            s += static_cast<char>(state % 256);
    }
    return s;
}

std::u16string Latin1ToUtf16(const std::string& bytes) {
    std::u16string text;
    // The step through uint8_t matters where char is signed: byte E9 would otherwise widen to FFE9
    // instead of 00E9.
    for (char c : bytes) text += static_cast<char16_t>(static_cast<uint8_t>(c));
    return text;
}

std::vector<std::string> Decode(const TQRCodeGenerator& generator) {
    return DecodeQRSymbols(DrawSymbol(generator, 3));
}

// Every version at every level, filled to its capacity in one of the three modes in turn, so
// that the text drives exactly that version.
TEST(RoundTrip, EveryVersionAtEveryLevelDecodes) {
    const TModeCapacity* modes[3] = {&kByte, &kNumeric, &kAlphanumeric};
    for (int32_t version = 1; version <= 40; ++version) {
        for (int32_t level = 0; level < 4; ++level) {
            // Four consecutive sums modulo 3 reach every remainder, so each version meets all
            // three modes across its levels. Version 1 at level 0 takes index 1, the numeric mode.
            const TModeCapacity& mode = *modes[(version + level) % 3];
            const std::string payload =
                PayloadOf(mode, Capacity(version, level, mode), version * 4 + level);
            TQRCodeGenerator generator;
            // The settings are gathered until EndUpdate, because a setter outside an update can
            // encode at once and throw on a combination that was only passing.
            generator.BeginUpdate();
            generator.SetData(Latin1ToUtf16(payload));
            generator.SetEncoding(mode.Encoding);
            generator.SetErrorCorrectionLevel(static_cast<uint8_t>(level));
            generator.EndUpdate(true);
            // Rows counts the quiet zone, four modules on each side, so version 1 gives 21 + 8 =
            // 29. Any other figure means that Capacity and the encoder's choice of version
            // disagree.
            ASSERT_EQ(generator.Rows(), 4 * version + 17 + 8)
                << "version " << version << " level " << level;
            const std::vector<std::string> decoded = Decode(generator);
            ASSERT_EQ(decoded.size(), 1u) << "version " << version << " level " << level;
            EXPECT_EQ(decoded[0], payload) << "version " << version << " level " << level;
        }
    }
}

struct TEncodingCase {
    int32_t Encoding;
    std::u16string Text;
    std::string Payload;
};

TEST(RoundTrip, EveryEncodingDecodesToItsBytes) {
    const std::u16string cyrillic =
        u"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440! \u2116 5 \u20AC";
    // Forced modes drop what they cannot carry: encoding 1 keeps the digits, encoding 2 loses the
    // lower-case letters and encoding 3 loses the Cyrillic letter. The split literals stop a hex
    // escape from swallowing the letter after it, as in DF followed by e.
    const TEncodingCase cases[] = {
        {0, u"0123456789", "0123456789"},
        {0, u"HELLO WORLD $%*+-./:", "HELLO WORLD $%*+-./:"},
        {0, u"Gr\u00FC\u00DFe",
         "Gr\xFC\xDF"
         "e"},
        {0, u"\u041F\u0440\u0438 \U0001F600", "\xD0\x9F\xD1\x80\xD0\xB8 \xF0\x9F\x98\x80"},
        {1, u"tel: +49 (0)30 1234-5678", "4903012345678"},
        {2, u"Order no. 42/7: ok", "O . 42/7: "},
        {3, u"caf\u00E9 \u0416", "caf\xE9 "},
        {4, u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {5, u"A\u00E9",
         "\xEF\xBB\xBF"
         "A\xC3\xA9"},
        {6, u"https://example.org/a b?q=\u00C4&x=[1]",
         "https://example.org/a+b?q=%C3%84&x=%5B1%5D"},
        {7, cyrillic, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xB9 5 \x88"},
    };
    for (const TEncodingCase& c : cases) {
        TQRCodeGenerator generator;
        RegisterEncoders(generator);
        generator.BeginUpdate();
        generator.SetData(c.Text);
        generator.SetEncoding(c.Encoding);
        generator.SetErrorCorrectionLevel(1);
        generator.EndUpdate(true);
        const std::vector<std::string> decoded = Decode(generator);
        ASSERT_EQ(decoded.size(), 1u) << "encoding " << c.Encoding;
        EXPECT_EQ(decoded[0], c.Payload) << "encoding " << c.Encoding;
    }
}

// Long texts in the byte encodings, so that the larger versions carry UTF-8 and Windows-1251.
TEST(RoundTrip, LongTextsInEveryByteEncodingDecode) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += u"\u0416\u0438\u0437\u043D\u044C a+b ";
    for (int32_t encoding : {4, 5, 6, 7}) {
        TQRCodeGenerator generator;
        RegisterEncoders(generator);
        generator.BeginUpdate();
        // Encoding 6 turns each Cyrillic letter into six characters such as %D0%96, so 300 units,
        // half of them letters, already need 900 characters for the letters alone.
        generator.SetData(encoding == 6 ? text.substr(0, 300) : text.substr(0, 1200));
        generator.SetEncoding(encoding);
        generator.EndUpdate(true);
        const std::vector<std::string> decoded = Decode(generator);
        ASSERT_EQ(decoded.size(), 1u) << "encoding " << encoding;
        std::string expected;
        // The expectation starts from EncodedText, so it checks the symbol against what the
        // generator reports; the fixed bytes are pinned by the case table of the test above.
        if (encoding == 7)
            expected = TWin1251Encoder::ToWin1251(generator.EncodedText());
        else
            expected = (encoding == 5 ? "\xEF\xBB\xBF" : "") + Utf16ToUtf8(generator.EncodedText());
        EXPECT_EQ(decoded[0], expected) << "encoding " << encoding;
        // More than 100 rows means version 19 or higher: version 18 has 89 + 8 = 97 rows and
        // version 19 has 101.
        EXPECT_GT(generator.Rows(), 100) << "encoding " << encoding;
    }
}

// Each of the eight masks, forced, on symbols with and without version information: the
// decoder reads the mask from the format information and must undo it.
TEST(RoundTrip, EveryMaskDecodes) {
    for (int32_t version : {1, 7, 22}) {
        const uint8_t ordinal = static_cast<uint8_t>(version % 4);
        TErrorCorrectionLevel level;
        level.SetOrdinal(ordinal);
        const auto v = TVersion::LookupVersion(version);
        const TECBlocks& blocks = v->BlocksForLevel(level);
        const int32_t numDataBytes = v->TotalCodewords() - blocks.TotalECCodewords();
        const std::string payload = "Mask " + std::to_string(version);  // fits every level
        TBitArray bits;
        // These steps must keep their order: mode, count and bytes form the segment, padding fills
        // it to numDataBytes, and only then can it be split into blocks. None of it depends on the
        // mask, so finalBits serves all eight.
        TEncoder::AppendModeIndicator(TQRMode::Byte, bits);
        TEncoder::AppendCharacterCount(static_cast<int32_t>(payload.size()), version, TQRMode::Byte,
                                       bits);
        TEncoder::AppendBytes(payload, bits);
        TEncoder::TerminateAndPad(numDataBytes, bits);
        TBitArray finalBits;
        TEncoder::InterleaveBlocks(bits, v->TotalCodewords(), numDataBytes, blocks.NumBlocks(),
                                   finalBits);
        for (int32_t mask = 0; mask < 8; ++mask) {
            TByteMatrix matrix(v->Dimension(), v->Dimension());
            TMatrixUtil().BuildMatrix(finalBits, level, version, mask, matrix);
            const int32_t quiet = 4;
            const int32_t n = matrix.Width() + 2 * quiet;
            const std::vector<std::string> decoded =
                DecodeQRSymbols(DrawModules(n, n, 3, [&](int32_t r, int32_t c) {
                    // Shifts picture coordinates into the matrix. Negative or too large results
                    // are the quiet zone and must be ruled out before Get, which takes the column
                    // first.
                    r -= quiet;
                    c -= quiet;
                    return r >= 0 && c >= 0 && r < matrix.Height() && c < matrix.Width() &&
                           matrix.Get(c, r) == 1;
                }));
            ASSERT_EQ(decoded.size(), 1u) << "version " << version << " mask " << mask;
            EXPECT_EQ(decoded[0], payload) << "version " << version << " mask " << mask;
        }
    }
}

}  // namespace
