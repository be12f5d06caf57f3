// What the decode commands make of the symbols they read: the text rule with the system's code
// pages, the lines, and the bytes a document of each code page takes.
#include <gtest/gtest.h>

#include "CodePageText.h"
#include "DecodedText.h"
#include "EncoderRegistry.h"
#include "MakeQRBitmap.h"
#include "QRCodeGenerator.h"
#include "Utf8.h"

namespace {

TEST(DecodedText, TheSystemsCodePagesDecodeWhatAnEciNames) {
    EXPECT_EQ(DecodeCodePage(1251, "\xcf\xf0\xe8\xe2\xe5\xf2"), u"Привет");
    EXPECT_EQ(DecodeCodePage(932, "\x93\xfa\x96\x7b"), u"日本");
    EXPECT_EQ(DecodeCodePage(28592, "\xb1"), u"ą");
    EXPECT_EQ(DecodeCodePage(65001, "\xc3\x28"), std::nullopt);  // not UTF-8
    EXPECT_EQ(DecodeCodePage(12345, "abc"), std::nullopt);       // no such code page
    EXPECT_EQ(DecodeCodePage(1251, ""), u"");
}

// A symbol of the text in that encoding, drawn and read as the commands read pictures.
TFoundPicture Picture(const std::u16string& text, int encoding) {
    TQRCodeGenerator generator;
    RegisterEncoders(generator);
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(encoding);
    generator.EndUpdate(true);
    TRasterBitmap bitmap;
    MakeQRBitmap(bitmap, 3, generator, clWhite, clBlack, 0);
    return {u"test", GreyOfBgra(reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Width(),
                                bitmap.Height(), bitmap.Stride(), false)};
}

TEST(DecodedText, EveryEncodingReadsBackWithTheFallbackItsChoiceImplies) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u"Grüße"},
        {1, u"12345"},
        {2, u"ABC-123"},
        {3, u"déjà vu"},
        {4, u"日本語"},
        {5, u"with BOM ✓"},
        {6, u"https://x.org/?q=ä b"},
        {7, u"Съешь ещё"},
    };
    for (const auto& [encoding, text] : cases) {
        EXPECT_EQ(ReadSymbolTexts({Picture(text, encoding)}, FallbackForEncoding(encoding)),
                  std::vector<std::u16string>{text})
            << "encoding " << encoding;
    }
}

TEST(DecodedText, SeveralSymbolsGoOnePerLineInTheDocumentsLineEnds) {
    EXPECT_EQ(JoinLines({u"a", u"b", u"c"}, 0), u"a\r\nb\r\nc");
    EXPECT_EQ(JoinLines({u"a", u"b"}, 1), u"a\rb");
    EXPECT_EQ(JoinLines({u"a", u"b"}, 2), u"a\nb");
    EXPECT_EQ(JoinLines({u"one"}, 0), u"one");
}

TEST(DecodedText, ADocumentsCodePageSaysWhetherItHoldsTheText) {
    const TDocumentBytes utf8 = ToDocumentBytes(u"Привет ✓", 65001);
    EXPECT_EQ(utf8.Bytes, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x9c\x93");
    EXPECT_TRUE(utf8.Lossless);
    const TDocumentBytes ascii = ToDocumentBytes(u"plain", 0);
    EXPECT_EQ(ascii.Bytes, "plain");
    EXPECT_TRUE(ascii.Lossless);
    if (GetACP() != CP_UTF8 && GetACP() != 932) {
        const TDocumentBytes lossy = ToDocumentBytes(u"a日b", 0);
        EXPECT_FALSE(lossy.Lossless);
        EXPECT_EQ(lossy.Bytes, "a?b");
    }
}

}  // namespace
