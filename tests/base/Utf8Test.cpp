// The UTF converters: one question mark per ill-formed UTF-8 sequence, U+FFFD for an unpaired
// surrogate, never a failure.

#include <gtest/gtest.h>

#include "Utf8.h"

namespace {

TEST(Utf8, DecodesAndReplacesEachIllFormedSequence) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"caf\xE9", u"caf?"},           // a lead byte cut off by the end
        {"\xE9x", u"?x"},               // a lead byte without its continuation
        {"\x80\xBF", u"??"},            // lone continuation bytes, one each
        {"\xC0\xAF", u"??"},            // overlong lead bytes are never valid
        {"\xE0\x80\xAF", u"???"},       // overlong three-byte form
        {"\xED\xA0\x80", u"???"},       // an encoded surrogate
        {"\xF4\x90\x80\x80", u"????"},  // above U+10FFFF
        {"\xF0\x9F\x98x", u"?x"},       // a valid prefix ends with one question mark
        {"\xFF\xFE", u"??"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Utf8ToUtf16(bytes), text) << testing::PrintToString(bytes);
}

TEST(Utf8, EncodesUtf16AndReplacesUnpairedSurrogates) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},  // each length's edge
        {std::u16string(1, u'\xD83D') + u"x", "\xEF\xBF\xBDx"},       // high, no low
        {std::u16string(1, u'\xDE00'), "\xEF\xBF\xBD"},               // a lone low
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(Utf16ToUtf8(text), bytes) << testing::PrintToString(bytes);
        if (bytes.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(Utf8ToUtf16(bytes), text);  // well-formed text goes back unchanged
        }
    }
}

TEST(Utf8, AsciiTextIsTheTextOnlyWhenEveryCharacterIsAscii) {
    EXPECT_EQ(AsciiText(u""), "");
    EXPECT_EQ(AsciiText(u"#00ff7F 12"), "#00ff7F 12");
    EXPECT_EQ(AsciiText(std::u16string(u"a\0\x7F", 3)), std::string("a\0\x7F", 3));
    // Characters whose low byte is an ASCII digit or letter.
    for (const char16_t* text : {u"1\u0130", u"\u0132", u"#\u0141\u0141", u"\u0080", u"\uFF10"})
        EXPECT_EQ(AsciiText(text), std::nullopt) << testing::PrintToString(std::u16string(text));
}

}  // namespace
