// The rule that turns payload bytes into text, case by case.
#include <gtest/gtest.h>

#include "PayloadText.h"
#include "TestText.h"
#include "Utf8.h"

namespace {

// A decoder for the table below: Windows-1251 as the tests have it, and Shift JIS for one
// known pair of bytes only, so that a case shows the rule asked for that code page.
std::optional<std::u16string> Decoder(uint32_t codePage, std::string_view bytes) {
    // Everything but the one known pair fails here. The row with "abc" under ECI 20 depends on
    // that: it gets nullopt for code page 932 and must then come out through the fallback.
    if (codePage == 932) {
        if (bytes == "\x93\xfa") return u"日";
        return std::nullopt;
    }
    return TestCodePages(codePage, bytes);
}

TEST(PayloadText, ChoosesTheCharacterSetByTheRule) {
    // A segment is an ECI number and its bytes, with -1 for no ECI. In the URL rows "+" becomes a
    // space, %C3%BC becomes the two UTF-8 bytes of ü, and %25 a percent sign. "50% off" has no two
    // hex digits after its sign, and %FF gives a byte that is not UTF-8, so both stay unchanged.
    // In the joined row each segment is decoded by its own character set before the texts are put
    // together.
    const struct {
        const char* Case;
        std::vector<TPayloadSegment> Segments;
        TTextFallback Fallback;
        std::u16string Expected;
    } cases[] = {
        {"ECI 26 is UTF-8", {{26, "gr\xc3\xbc\xc3\x9f"}}, TTextFallback::Latin1, u"grüß"},
        {"ECI 3 is ISO-8859-1 even where the bytes are UTF-8",
         {{3, "\xc3\xbc"}},
         TTextFallback::Latin1,
         u"Ã¼"},
        {"ECI 22 is Windows-1251", {{22, "\xcf\xf0\xe8"}}, TTextFallback::Latin1, u"При"},
        {"ECI 20 is Shift JIS", {{20, "\x93\xfa"}}, TTextFallback::Latin1, u"日"},
        {"an ECI the platform cannot decode falls back",
         {{20, "abc"}},
         TTextFallback::Latin1,
         u"abc"},
        {"an unknown ECI counts as none", {{999, "\xc3\xa9"}}, TTextFallback::Latin1, u"é"},
        {"valid UTF-8 without ECI", {{-1, "\xd0\x9f\xd1\x80"}}, TTextFallback::Windows1251, u"Пр"},
        {"a byte-order mark is dropped", {{-1, "\xef\xbb\xbfok"}}, TTextFallback::Latin1, u"ok"},
        {"not UTF-8, Windows-1251 last chosen",
         {{-1, "\xcf\xf0\xe8\xe2\xe5\xf2"}},
         TTextFallback::Windows1251,
         u"Привет"},
        {"not UTF-8, otherwise ISO-8859-1", {{-1, "caf\xe9"}}, TTextFallback::Latin1, u"café"},
        {"not UTF-8 nor Windows-1251 (0x98) falls to ISO-8859-1",
         {{-1, "a\x98"}},
         TTextFallback::Windows1251,
         u"a\u0098"},
        {"URL-encoded, and URL encoding last chosen",
         {{-1, "https://x.org/a+b%C3%BC%25"}},
         TTextFallback::UrlEncoded,
         u"https://x.org/a bü%"},
        {"URL encoding last chosen, but not URL-encoded",
         {{-1, "50% off"}},
         TTextFallback::UrlEncoded,
         u"50% off"},
        {"URL-encoded, but another encoding last chosen",
         {{-1, "a+b%41"}},
         TTextFallback::Latin1,
         u"a+b%41"},
        {"escapes that are not UTF-8 stay as they are",
         {{-1, "%FF"}},
         TTextFallback::UrlEncoded,
         u"%FF"},
        {"segments in different character sets are joined",
         {{-1, "A"}, {22, "\xc1"}, {26, "\xe2\x9c\x93"}},
         TTextFallback::Latin1,
         u"AБ✓"},
        {"nothing", {}, TTextFallback::Latin1, u""},
    };
    for (const auto& c : cases) {
        // Both sides are turned into UTF-8 so that a failure prints readable text instead of a
        // list of code units.
        EXPECT_EQ(Utf16ToUtf8(PayloadText(c.Segments, c.Fallback, Decoder)),
                  Utf16ToUtf8(c.Expected))
            << c.Case;
    }
}

TEST(PayloadText, EciNumbersNameTheirCodePages) {
    // From ECI 3 to 18 the pages here are 28588 plus the number, as in 4 to 28592 and 18 to 28606.
    // The exception is 14, which has no page. Zero stands for no code page, also for 19 and for
    // the missing ECI, -1.
    const std::pair<int32_t, uint32_t> cases[] = {
        {1, 28591},  {3, 28591},  {4, 28592},  {13, 28601}, {14, 0},
        {15, 28603}, {18, 28606}, {20, 932},   {21, 1250},  {22, 1251},
        {23, 1252},  {24, 1256},  {26, 65001}, {19, 0},     {-1, 0},
    };
    for (auto [eci, codePage] : cases) EXPECT_EQ(CodePageOfEci(eci), codePage) << "ECI " << eci;
}

TEST(PayloadText, Utf8IsValidOnlyWhenWellFormed) {
    // The check has to be strict because bytes without an ECI are taken as UTF-8 whenever they
    // pass it. In the last row E9 announces a three-byte sequence but "t" cannot continue it, so
    // such ISO-8859-1 text is left to the fallback. The rows are C strings, so none of them can
    // contain a zero byte.
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82", true},  // é € 🙂
        {"\xc3", false},                                 // cut short
        {"\xc0\xaf", false},                             // overlong
        {"\xe0\x80\xaf", false},                         // overlong
        {"\xed\xa0\x80", false},                         // a surrogate
        {"\xf4\x90\x80\x80", false},                     // beyond U+10FFFF
        {"\x80", false},                                 // a lone continuation byte
        {"\xe9t\xe9", false},                            // ISO-8859-1
    };
    for (auto [bytes, valid] : cases) EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes;
}

}  // namespace
