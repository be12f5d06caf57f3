/*
 * Follows text on its way to the data bits of a QR symbol: choosing a mode, filtering out what the
 * mode cannot carry, and writing the mode indicator, the character count and the payload. The
 * options number chooses the encoding, and 0 leaves the choice to SelectMode. Each step is called
 * by itself, and the bits are compared as strings or bytes, so a failure points to one step. The
 * encoder used here is a plain TEncoder.
 */
#include <gtest/gtest.h>

#include "BitStrings.h"
#include "Encoder.h"
#include "Version.h"

namespace {

TEST(DataEncoding, AutomaticModeChoice) {
    struct TCase {
        std::u16string Text;
        TQRMode Mode;
        int32_t Options;
    };
    // Digits alone give Numeric, the 45-character set gives Alphanumeric, and both leave options
    // at 0. For byte mode the choice is written back: 3 if every unit is at most U+00FF, otherwise
    // 4. Empty text counts as byte mode with 4.
    const TCase cases[] = {
        {u"0123", TQRMode::Numeric, 0},
        {u"HELLO WORLD", TQRMode::Alphanumeric, 0},
        {u"AC-42", TQRMode::Alphanumeric, 0},
        {u"12 34", TQRMode::Alphanumeric, 0},
        {u"Hello", TQRMode::Byte, 3},
        {u"caf\u00E9\u00FF", TQRMode::Byte, 3},
        {u"\u0416", TQRMode::Byte, 4},
        {u"a\u0100", TQRMode::Byte, 4},
        {u"", TQRMode::Byte, 4},
    };
    TEncoder encoder;
    for (const TCase& c : cases) {
        int32_t options = 0;
        EXPECT_EQ(encoder.SelectMode(c.Text, options), c.Mode);
        EXPECT_EQ(options, c.Options);
    }
    // A nonzero option is kept as it is and decides the mode without regard to the text: the
    // digits "0123" still go to byte mode for 3. Numbers with no encoding of their own, such as 20
    // and -3, also give byte mode.
    for (int32_t forced : {1, 2, 3, 4, 5, 6, 7, 8, 20, -3}) {
        int32_t options = forced;
        const TQRMode mode = encoder.SelectMode(u"0123", options);
        EXPECT_EQ(mode, forced == 1   ? TQRMode::Numeric
                        : forced == 2 ? TQRMode::Alphanumeric
                                      : TQRMode::Byte);
        EXPECT_EQ(options, forced);
    }
}

TEST(DataEncoding, FilterDropsWhatTheModeCannotCarry) {
    TEncoder encoder;
    EXPECT_EQ(encoder.FilterText(u"a1b2", TQRMode::Numeric, 1), u"12");
    EXPECT_EQ(encoder.FilterText(u"abc", TQRMode::Alphanumeric, 2), u"");
    // Lower-case letters are dropped, not raised to upper case.
    EXPECT_EQ(encoder.FilterText(u"Ab C-$%*+./:x", TQRMode::Alphanumeric, 2), u"A C-$%*+./:");
    EXPECT_EQ(encoder.FilterText(u"a\u0416\u00FFb", TQRMode::Byte, 3), u"a\u00FFb");
    // Option 4 keeps even an unpaired surrogate; it is replaced only when the payload is written.
    EXPECT_EQ(encoder.FilterText(u"a\u0416\xD800", TQRMode::Byte, 4), u"a\u0416\xD800");
    EXPECT_EQ(encoder.FilterText(u"a\u0416", TQRMode::Byte, 5), u"a\u0416");
    // The plain encoder passes no text for these options, so byte mode ends up empty instead of
    // failing.
    for (int32_t options : {6, 7, 8, 0})
        EXPECT_EQ(encoder.FilterText(u"abc", TQRMode::Byte, options), u"");
    EXPECT_EQ(encoder.FilterText(u"123", TQRMode::Kanji, 0), u"");
    EXPECT_EQ(encoder.FilterText(u"123", TQRMode::Terminator, 0), u"");
}

TEST(DataEncoding, AlphanumericTable) {
    // A character's position in this string is its value, from 0 for '0' to 44 for ':'.
    const std::u16string set = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (size_t i = 0; i < set.size(); ++i)
        EXPECT_EQ(TEncoder::AlphanumericValue(set[i]), static_cast<int32_t>(i));
    int32_t inSet = 0;
    // The scan takes in negative codes and codes above 16 bits; exactly 45 hits prove that nothing
    // outside the set has a value.
    for (int32_t code = -5; code < 70000; ++code) inSet += TEncoder::AlphanumericValue(code) >= 0;
    EXPECT_EQ(inSet, 45);
    EXPECT_EQ(TEncoder::AlphanumericValue('a'), -1);
    EXPECT_EQ(TEncoder::AlphanumericValue(0xFF21), -1);  // a full-width A
}

TEST(DataEncoding, NumericAndAlphanumericBitsOfTheStandardExamples) {
    TBitArray numeric;
    // Three digits take 10 bits, two left over take 7 and one takes 4: "012", "345" and "67"
    // become 12, 345 and 67. Leading zeros survive only because the digit count is stored apart
    // from these bits.
    TEncoder::AppendNumericData(u"01234567", numeric);
    EXPECT_EQ(BitString(numeric), Bits(12, 10) + Bits(345, 10) + Bits(67, 7));
    TBitArray one;
    TEncoder::AppendNumericData(u"0123", one);
    EXPECT_EQ(BitString(one), Bits(12, 10) + Bits(3, 4));
    TBitArray alphanumeric;
    // A pair is the first value times 45 plus the second, in 11 bits: A and C give 10 * 45 + 12 =
    // 462, '-' and '4' give 41 * 45 + 4 = 1849. The single '2' left over takes 6 bits.
    TEncoder::AppendAlphanumericData(u"AC-42", alphanumeric);
    EXPECT_EQ(BitString(alphanumeric), Bits(462, 11) + Bits(1849, 11) + Bits(2, 6));
    TBitArray even;
    TEncoder::AppendAlphanumericData(u"AC", even);
    EXPECT_EQ(BitString(even), Bits(462, 11));
}

TEST(DataEncoding, ByteModeEncodings) {
    struct TCase {
        std::u16string Text;
        int32_t Options;
        std::string Bytes;
    };
    // Option 3 writes one byte per character, 4 writes UTF-8, and 5 puts the byte order mark in
    // front, even for empty text. A zero character is carried like any other. Options 6, 7 and 9
    // add no bytes here.
    const TCase cases[] = {
        {u"A\u00E9\u00FF", 3, "A\xE9\xFF"},
        {u"A\u00E9\u0416", 4, "A\xC3\xA9\xD0\x96"},
        {u"\U0001F600", 4, "\xF0\x9F\x98\x80"},
        {u"a\xD800z", 4, "a\xEF\xBF\xBDz"},  // unpaired high surrogate
        {u"\xDC00", 4, "\xEF\xBF\xBD"},      // unpaired low surrogate
        {u"A", 5,
         "\xEF\xBB\xBF"
         "A"},
        {u"", 5, "\xEF\xBB\xBF"},
        {std::u16string(1, u'\0') + u"x", 4, std::string(1, '\0') + "x"},
        {u"abc", 6, ""},
        {u"abc", 7, ""},
        {u"abc", 9, ""},
    };
    for (const TCase& c : cases) {
        TBitArray bits;
        TEncoder().AppendPayload(c.Text, TQRMode::Byte, bits, c.Options);
        EXPECT_EQ(BytesOf(bits), c.Bytes) << c.Options;
        // The payload comes without indicator or count, so its size is exactly 8 bits per byte.
        EXPECT_EQ(bits.Size(), 8 * static_cast<int32_t>(c.Bytes.size()));
    }
    TBitArray kanji;
    TEncoder().AppendPayload(u"123", TQRMode::Kanji, kanji, 0);
    EXPECT_EQ(kanji.Size(), 0);
}

TEST(DataEncoding, HeaderIndicatorsAndCountWidths) {
    struct TCase {
        TQRMode Mode;
        int32_t Version;
        int32_t Width;
    };
    // The width depends on the version range, 1 to 9, 10 to 26 or 27 to 40, so the rows sit at the
    // edges of these ranges. ECI and Terminator have no count and give 0.
    const TCase cases[] = {
        {TQRMode::Numeric, 9, 10},       {TQRMode::Numeric, 10, 12},
        {TQRMode::Numeric, 26, 12},      {TQRMode::Numeric, 27, 14},
        {TQRMode::Alphanumeric, 1, 9},   {TQRMode::Alphanumeric, 10, 11},
        {TQRMode::Alphanumeric, 40, 13}, {TQRMode::Byte, 9, 8},
        {TQRMode::Byte, 10, 16},         {TQRMode::Byte, 40, 16},
        {TQRMode::Kanji, 1, 8},          {TQRMode::Kanji, 27, 12},
        {TQRMode::Hanzi, 26, 10},        {TQRMode::ECI, 5, 0},
        {TQRMode::Terminator, 40, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TEncoder::CharacterCountWidth(c.Mode, *TVersion::LookupVersion(c.Version)),
                  c.Width);
    }
    // The four-bit indicator is not the enumeration's ordinal: Kanji has ordinal 6 but indicator
    // 8, and Hanzi 9 but 13.
    const std::pair<TQRMode, uint32_t> indicators[] = {
        {TQRMode::Terminator, 0},
        {TQRMode::Numeric, 1},
        {TQRMode::Alphanumeric, 2},
        {TQRMode::StructuredAppend, 3},
        {TQRMode::Byte, 4},
        {TQRMode::ECI, 7},
        {TQRMode::Kanji, 8},
        {TQRMode::FNC1FirstPosition, 5},
        {TQRMode::FNC1SecondPosition, 9},
        {TQRMode::Hanzi, 13},
    };
    for (auto [mode, indicator] : indicators) {
        TBitArray bits;
        TEncoder::AppendModeIndicator(mode, bits);
        EXPECT_EQ(BitString(bits), Bits(indicator, 4));
    }
    TBitArray count;
    // A count of 300 does not fit in 8 bits; at version 10 byte mode has 16 for it.
    TEncoder::AppendCharacterCount(300, 10, TQRMode::Byte, count);
    EXPECT_EQ(BitString(count), Bits(300, 16));
}

}  // namespace
