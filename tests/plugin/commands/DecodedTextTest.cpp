// What the decode commands make of the symbols they read: the text rule with the system's code
// pages, the lines, and the bytes a document of each code page takes.
#include <gtest/gtest.h>

#include "BitArray.h"
#include "CodePageText.h"
#include "CyrillicText.h"
#include "DecodedText.h"
#include "Encoder.h"
#include "EncoderRegistry.h"
#include "MakeQRBitmap.h"
#include "QRCodeGenerator.h"
#include "SymbolPictures.h"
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

// Whatever the encoding, the text read is what the symbol's Encoded Data shows: the generator's
// encoded text (a web address for URL encoding, the characters kept for Numeric).
TEST(DecodedText, EveryEncodingReadsBackAsItsEncodedText) {
    const std::pair<int, std::u16string> cases[] = {
        {0, u"Grüße"},
        {1, u"tel. 12345"},
        {2, u"ABC-123 ok"},
        {3, u"déjà vu"},
        {4, u"日本語"},
        {5, u"with BOM ✓"},
        {6, u"https://x.org/?q=ä b+c"},
        {7, u"Съешь ещё"},
    };
    for (const auto& [encoding, text] : cases) {
        TQRCodeGenerator generator;
        RegisterEncoders(generator);
        generator.BeginUpdate();
        generator.SetData(text);
        generator.SetEncoding(encoding);
        generator.EndUpdate(true);
        EXPECT_EQ(ReadSymbolTexts({Picture(text, encoding)}),
                  std::vector<std::u16string>{generator.EncodedText()})
            << "encoding " << encoding;
    }
    // The address as the encoder wrote it: a space is "+", a "+" stays "+".
    EXPECT_EQ(ReadSymbolTexts({Picture(u"https://x.org/?q=a+b c", 6)}),
              std::vector<std::u16string>{u"https://x.org/?q=a+b+c"});
}

TEST(DecodedText, TheSystemKnowsTheCyrillicCodePagesAsTheReaderDoes) {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0x98) bytes += static_cast<char>(b);
    EXPECT_EQ(DecodeCodePage(1251, bytes), Windows1251Text(bytes));
    EXPECT_EQ(DecodeCodePage(20866, bytes), Koi8RText(bytes));
}

TEST(DecodedText, SeveralSymbolsGoOnePerLineInTheDocumentsLineEnds) {
    const std::vector<std::u16string> texts = {u"a\r\nb", u"c\rd\ne", u"\n\r\r\n"};
    EXPECT_EQ(DocumentLines(texts, 0, true), u"a\r\nb\r\nc\r\nd\r\ne\r\n\r\n\r\n\r\n");
    EXPECT_EQ(DocumentLines(texts, 1, true), u"a\rb\rc\rd\re\r\r\r\r");
    EXPECT_EQ(DocumentLines(texts, 2, true), u"a\nb\nc\nd\ne\n\n\n\n");
    // An editor that keeps pasted line ends: only the lines between symbols are its own.
    EXPECT_EQ(DocumentLines(texts, 2, false), u"a\r\nb\nc\rd\ne\n\n\r\r\n");
    EXPECT_EQ(DocumentLines({u"one"}, 0, true), u"one");
}

TEST(DecodedText, ADocumentsCodePageSaysWhetherItHoldsTheText) {
    const TDocumentBytes utf8 = ToDocumentBytes(u"Привет ✓", 65001);
    EXPECT_EQ(utf8.Bytes, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x9c\x93");
    EXPECT_TRUE(utf8.Lossless);
    const TDocumentBytes ascii = ToDocumentBytes(u"plain", 0);
    EXPECT_EQ(ascii.Bytes, "plain");
    EXPECT_TRUE(ascii.Lossless);
    if (GetACP() != CP_UTF8 && GetACP() != 932) {
        const TDocumentBytes lossy = ToDocumentBytes(u"a日b🐢c🙂", 0);
        EXPECT_FALSE(lossy.Lossless);
        EXPECT_EQ(lossy.Bytes, "a?b?c?");  // one "?" per character, an emoji too
    }
}

// Part index (from 0) of a structured-append group of count parts, its text in byte mode.
TFoundPicture GroupPart(int32_t index, int32_t count, const std::u16string& text) {
    TBitArray bits;
    TEncoder::AppendModeIndicator(TQRMode::StructuredAppend, bits);
    bits.AppendBits(static_cast<uint32_t>(index), 4);
    bits.AppendBits(static_cast<uint32_t>(count - 1), 4);
    bits.AppendBits(0x33, 8);  // the whole message's parity, the same in every part
    TEncoder::AppendModeIndicator(TQRMode::Byte, bits);
    TEncoder::AppendCharacterCount(static_cast<int32_t>(text.size()), 2, TQRMode::Byte, bits);
    TEncoder::AppendByteModeData(text, bits, 3);
    return {u"part", SymbolOfSegments(bits, 2, 1)};
}

// A part of a longer text is inserted as it reads, and the user is told which part it is; a
// group read whole, or a plain symbol, says nothing more.
TEST(DecodedText, APartOfALongerTextReadAloneSaysWhichPartItIs) {
    std::u16string note;
    EXPECT_EQ(ReadSymbolTexts({GroupPart(1, 3, u"wide ")}, &note),
              std::vector<std::u16string>{u"wide "});
    EXPECT_EQ(note, PartReadAlone(2, 3));
    EXPECT_NE(note.find(u"Part 2 of 3"), std::u16string::npos);

    note.clear();
    EXPECT_EQ(ReadSymbolTexts({GroupPart(0, 2, u"one"), GroupPart(1, 2, u"two")}, &note),
              (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_EQ(note, PartReadAlone(1, 2) + u"\n" + PartReadAlone(2, 2));

    note.clear();
    EXPECT_EQ(ReadSymbolTexts({Picture(u"whole", 0)}, &note),
              std::vector<std::u16string>{u"whole"});
    EXPECT_EQ(note, u"");
}

}  // namespace
