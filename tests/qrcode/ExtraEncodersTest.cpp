/*
 * Checks the two subclasses of TEncoder, one that percent-encodes the text and one that writes
 * Windows-1251 bytes. PayloadOf takes a text through SelectMode, FilterText and AppendPayload in
 * the order the encoder needs and returns the bytes without mode or count. The tests look at both
 * the payload and the filtered text, since the two must agree on what was encoded. The last test
 * pins that options 0 to 5 stay with the base behaviour, except for the URL encoder's automatic
 * choice.
 */
#include <gtest/gtest.h>

#include <string>

#include "BitStrings.h"
#include "QR_URL.h"
#include "QR_Win1251.h"

namespace {

std::string PayloadOf(TEncoder& encoder, const std::u16string& text, int32_t options) {
    TBitArray bits;
    // SelectMode may rewrite options, which it takes by reference, so it has to run before the two
    // calls that read it.
    const TQRMode mode = encoder.SelectMode(text, options);
    encoder.AppendPayload(encoder.FilterText(text, mode, options), mode, bits, options);
    return BytesOf(bits);
}

TEST(URLEncoder, PercentEncoding) {
    struct TCase {
        std::u16string Text;
        std::u16string Encoded;
    };
    // A space becomes a plus; other characters outside the kept set become their UTF-8 bytes, each
    // as % and two hex digits: U+00C4 is C3 84, hence %C3%84. A lone surrogate is encoded as
    // U+FFFD.
    const TCase cases[] = {
        {u"a b", u"a+b"},
        {u"https://example.org/my file.txt", u"https://example.org/my+file.txt"},
        {u"100%", u"100%25"},
        {u"\u00C4", u"%C3%84"},
        {u"\u20AC", u"%E2%82%AC"},
        {u"\U0001F600", u"%F0%9F%98%80"},
        {u"!*'();:@&=+$,/?#-._~", u"!*'();:@&=+$,/?#-._~"},
        {u"[]<>\\^{|}`\"", u"%5B%5D%3C%3E%5C%5E%7B%7C%7D%60%22"},
        {u"://a b", u"://a+b"},  // the prefix is only the colon
        {u"x://y://z w", u"x://y://z+w"},
        {u"", u""},
        {std::u16string(1, u'\0') + u"\n", u"%00%0A"},
        {u"a\xD800", u"a%EF%BF%BD"},
    };
    for (const TCase& c : cases) EXPECT_EQ(TURLEncoder::PercentEncode(c.Text), c.Encoded);
}

TEST(URLEncoder, EncodingSixIsTheEncodedTextInByteMode) {
    TURLEncoder encoder;
    int32_t options = 6;
    // Digits alone would fit numeric mode, but encoding 6 forces bytes.
    EXPECT_EQ(encoder.SelectMode(u"123", options), TQRMode::Byte);
    EXPECT_EQ(options, 6);
    EXPECT_EQ(encoder.FilterText(u"a b", TQRMode::Numeric, 6), u"a+b");
    EXPECT_EQ(PayloadOf(encoder, u"http://x.org/\u00E4 b", 6), "http://x.org/%C3%A4+b");
    EXPECT_EQ(PayloadOf(encoder, u"", 6), "");
    // Automatic choice looks at the encoded text.
    options = 0;
    EXPECT_EQ(encoder.SelectMode(u"a b", options), TQRMode::Byte);
    EXPECT_EQ(options, 3);
    // The call before wrote its choice, 3, into options; without the reset this would no longer be
    // the automatic choice.
    options = 0;
    EXPECT_EQ(encoder.SelectMode(u"AB", options), TQRMode::Alphanumeric);
    // A scheme prefix holding characters beyond ASCII keeps them whole, in UTF-8.
    EXPECT_EQ(PayloadOf(encoder, u"\u00E9t\u00E9://a", 6), "\xC3\xA9t\xC3\xA9://a");
}

TEST(Win1251Encoder, BytesOfTheCodePage) {
    TWin1251Encoder encoder;
    EXPECT_EQ(PayloadOf(encoder, u"Abc \u0410\u044F\u20AC\u2116\u0401\u0451\u0490", 7),
              "Abc \xC0\xFF\x88\xB9\xA8\xB8\xA5");
    // Characters above U+00FF that the code page lacks are dropped, unlike the lower ones below,
    // which turn into a question mark.
    EXPECT_EQ(encoder.FilterText(u"a\u0100b\u4E2D\u0416", TQRMode::Byte, 7), u"ab\u0416");
    EXPECT_EQ(PayloadOf(encoder, u"\u4E2D\u6587", 7), "");
    EXPECT_EQ(encoder.FilterText(u"\u4E2D\u6587", TQRMode::Byte, 7), u"");
    // Characters up to U+00FF that the code page lacks become a question mark, and the text
    // shown as encoded says so.
    EXPECT_EQ(PayloadOf(encoder, u"\u00E9\u00A9\u00A0\u0098", 7), "?\xA9\xA0?");
    EXPECT_EQ(PayloadOf(encoder, u"caf\u00E9 \u0416", 7), "caf? \xC6");
    EXPECT_EQ(encoder.FilterText(u"caf\u00E9 \u0416", TQRMode::Byte, 7), u"caf? \u0416");
    // The conversion ends at U+0000, and so does the text shown.
    const std::u16string zero = u"ab" + std::u16string(1, u'\0') + u"cd";
    EXPECT_EQ(PayloadOf(encoder, zero, 7), "ab");
    EXPECT_EQ(encoder.FilterText(zero, TQRMode::Byte, 7), u"ab");
}

TEST(Win1251Encoder, TheSetAboveLatin1) {
    int32_t members = 0;
    for (int32_t code = 0; code < 0x10000; ++code) {
        const bool in = TWin1251Encoder::InWin1251Set(static_cast<char16_t>(code));
        members += in;
        if (in) {
            const std::string bytes =
                TWin1251Encoder::ToWin1251(std::u16string(1, static_cast<char16_t>(code)));
            ASSERT_EQ(bytes.size(), 1u);
            // char may be signed, so the byte is compared as uint8_t.
            EXPECT_GE(static_cast<uint8_t>(bytes[0]), 0x80) << code;
            EXPECT_NE(bytes, "?");
        }
    }
    // With the 15 codes below U+0100 listed further down this makes 127, the upper half without
    // 0x98.
    EXPECT_EQ(members, 112);
    EXPECT_FALSE(TWin1251Encoder::InWin1251Set(u'A'));
    // U+00A9 has a byte in the code page, but the set covers only characters above U+00FF.
    EXPECT_FALSE(TWin1251Encoder::InWin1251Set(0xA9));
    EXPECT_TRUE(TWin1251Encoder::InWin1251Set(0x2122));
    EXPECT_FALSE(TWin1251Encoder::InWin1251Set(0x040D));
    // All 128 upper bytes but 0x98 are reached, each once.
    std::string all;
    for (int32_t code = 0x100; code < 0x10000; ++code)
        if (TWin1251Encoder::InWin1251Set(static_cast<char16_t>(code)))
            all += TWin1251Encoder::ToWin1251(std::u16string(1, static_cast<char16_t>(code)));
    for (int32_t code :
         {0xA0, 0xA4, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB5, 0xB6, 0xB7, 0xBB})
        all += TWin1251Encoder::ToWin1251(std::u16string(1, static_cast<char16_t>(code)));
    // std::unique compares neighbours only, so equal bytes must be brought together first.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), 127u);
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.find('\x98'), std::string::npos);
}

// With the encodings 1 to 5 each subclass is the base encoder; so is the Windows-1251 one in
// the automatic choice (the URL encoder chooses on its encoded text there).
TEST(ExtraEncoders, OtherEncodingsBehaveLikeTheBase) {
    const std::u16string texts[] = {u"0123", u"HELLO 42", u"Hello \u0416", u"caf\u00E9", u""};
    TURLEncoder url;
    TWin1251Encoder win1251;
    TEncoder base;
    for (const std::u16string& text : texts) {
        for (int32_t options = 0; options <= 5; ++options) {
            // Each encoder gets its own copy, as SelectMode writes to it; afterwards the copies
            // must agree too.
            int32_t a = options, b = options;
            const TQRMode mode = base.SelectMode(text, a);
            EXPECT_EQ(win1251.SelectMode(text, b), mode);
            EXPECT_EQ(b, a);
            EXPECT_EQ(win1251.FilterText(text, mode, a), base.FilterText(text, mode, a));
            // PayloadOf gets the untouched options because it selects the mode itself.
            EXPECT_EQ(PayloadOf(win1251, text, options), PayloadOf(base, text, options));
            if (options == 0) continue;
            int32_t c = options;
            EXPECT_EQ(url.SelectMode(text, c), mode);
            EXPECT_EQ(c, a);
            EXPECT_EQ(url.FilterText(text, mode, a), base.FilterText(text, mode, a));
            EXPECT_EQ(PayloadOf(url, text, options), PayloadOf(base, text, options));
        }
    }
}

}  // namespace
