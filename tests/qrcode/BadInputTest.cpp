// Any text with any encoding number and level either encodes or raises EQRMatrixTooLarge.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "EncoderRegistry.h"
#include "QRCodeGenerator.h"
#include "QRErrors.h"

namespace {

// Code units from every class the encoder treats differently, unpaired surrogates and U+0000
// included.
std::u16string RandomText(std::mt19937& random, size_t length) {
    static const char16_t kSamples[] = {
        u'0', u'7',   u'A',   u' ',   u'$',   u':',   u'a',   u'%',   u'+',   0,      0xE9,  0xFF,
        0x98, 0x0416, 0x20AC, 0x2116, 0x4E2D, 0xFFFF, 0xFEFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00};
    std::u16string text;
    for (size_t i = 0; i < length; ++i) {
        text += random() % 4 == 0 ? static_cast<char16_t>(random() % 0x10000)
                                  : kSamples[random() % std::size(kSamples)];
    }
    return text;
}

// Encodes; returns false when the text fits no symbol. A successful encoding gives a square
// grid of a real symbol size.
bool Encode(TQRCodeGenerator& g, const std::u16string& text, int32_t encoding, uint8_t level) {
    try {
        g.BeginUpdate();
        g.SetData(text);
        g.SetEncoding(encoding);
        g.SetErrorCorrectionLevel(level);
        g.EndUpdate(true);
    } catch (const EQRMatrixTooLarge& e) {
        EXPECT_EQ(e.Message(), u"Trying to store too many bytes");
        EXPECT_EQ(g.EncodedText(), u"");
        return false;
    }
    const int32_t dimension = g.Rows() - 2 * g.QuietZone();
    EXPECT_EQ(g.Rows(), g.Columns());
    EXPECT_TRUE(dimension >= 21 && dimension <= 177 && (dimension - 17) % 4 == 0) << dimension;
    int32_t dark = 0;
    for (int32_t r = -1; r <= g.Rows(); ++r)
        for (int32_t c = -1; c <= g.Columns(); ++c) dark += g.IsDark(r, c);
    EXPECT_GT(dark, 0);
    return true;
}

TEST(BadInput, RandomTextsInEveryEncodingAndLevel) {
    std::mt19937 random(2024);
    int32_t encoded = 0, tooLarge = 0;
    for (int32_t trial = 0; trial < 400; ++trial) {
        const size_t length = trial % 10 == 0 ? random() % 8000 : random() % 400;
        const std::u16string text = RandomText(random, length);
        TQRCodeGenerator g;
        RegisterEncoders(g);
        g.SetQuietZone(static_cast<int32_t>(random() % 5));
        const bool ok = Encode(g, text, trial % 21, static_cast<uint8_t>(random() % 4));
        encoded += ok;
        tooLarge += !ok;
    }
    EXPECT_GT(encoded, 0);
    EXPECT_GT(tooLarge, 0);
}

TEST(BadInput, AMegabyteOfTextFailsInEveryEncoding) {
    std::mt19937 random(1);
    std::u16string megabyte = RandomText(random, 1u << 20);
    std::replace(megabyte.begin(), megabyte.end(), u'\0', u'z');  // Windows-1251 stops at a zero
    const std::u16string digits(1u << 20, u'5');
    for (int32_t encoding = 0; encoding <= 7; ++encoding) {
        TQRCodeGenerator g;
        RegisterEncoders(g);
        EXPECT_FALSE(Encode(g, megabyte, encoding, 0)) << encoding;
        EXPECT_FALSE(Encode(g, digits, encoding, 3)) << encoding;
        EXPECT_EQ(g.Rows(), 0);
    }
    // Encoding numbers without a conversion carry nothing, however long the text.
    TQRCodeGenerator g;
    EXPECT_TRUE(Encode(g, megabyte, 12, 2));
    EXPECT_EQ(g.Rows(), 29);
}

TEST(BadInput, Win1251StopsAtTheFirstZero) {
    TQRCodeGenerator g;
    RegisterEncoders(g);
    EXPECT_TRUE(Encode(g, std::u16string(1, u'\0') + std::u16string(1u << 20, u'x'), 7, 0));
    EXPECT_EQ(g.Rows(), 29);  // nothing after the zero is converted
}

}  // namespace
