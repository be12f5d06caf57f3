// The UTF-8 decoder: one question mark per ill-formed sequence, never a failure.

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

}  // namespace
