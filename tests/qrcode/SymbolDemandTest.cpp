/*
 * Checks the arithmetic behind the message for a text that is too long. The limits for each mode
 * and level are compared with fixed figures and then with the generator itself, by encoding a text
 * of exactly that length and one unit more. MeasureDemand counts what an encoding would put into a
 * symbol, and its result goes on to TooMuchTextMessage. The last test reads the same kind of
 * demand from a generator whose encoding has failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Encoder.h"
#include "QRCodeGenerator.h"
#include "QRErrors.h"
#include "QR_Win1251.h"
#include "SymbolDemand.h"

namespace {

// Whether the generator encodes the text at that encoding and level.
bool Encodes(const std::u16string& text, int32_t encoding, uint8_t level) {
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(encoding);
    generator.SetErrorCorrectionLevel(level);
    // Only the size error counts as an answer; any other exception leaves the function and fails
    // the test.
    try {
        generator.EndUpdate(true);
        return true;
    } catch (const EQRMatrixTooLarge&) {
        return false;
    }
}

// The most a symbol holds, for each mode at each level: exactly as many encode, one more
// does not.
TEST(SymbolDemand, TheMostHeldIsWhatTheEncoderTakes) {
    struct Case {
        TQRMode Mode;
        int32_t Encoding;
        char16_t Unit;
        // By level in the order L, M, Q, H. Bytes at L follow from version 40: 8 * 2956 bits less
        // 4 for the mode and 16 for the count, divided by 8 and rounded down, give 2953.
        int64_t MostHeld[4];
    } cases[] = {
        {TQRMode::Numeric, 1, u'7', {7089, 5596, 3993, 3057}},
        {TQRMode::Alphanumeric, 2, u'A', {4296, 3391, 2420, 1852}},
        {TQRMode::Byte, 3, u'a', {2953, 2331, 1663, 1273}},
    };
    for (const Case& t : cases) {
        for (uint8_t level = 0; level < 4; ++level) {
            SCOPED_TRACE(testing::Message() << "mode " << int(t.Mode) << " level " << int(level));
            const int64_t most = MostHeldInMode(t.Mode, level);
            EXPECT_EQ(most, t.MostHeld[level]);
            const std::u16string full(static_cast<size_t>(most), t.Unit);
            EXPECT_TRUE(Encodes(full, t.Encoding, level));
            EXPECT_FALSE(Encodes(full + t.Unit, t.Encoding, level));
        }
    }
}

TEST(SymbolDemand, CountsWhatTheChosenEncodingCarries) {
    TEncoder encoder;
    TWin1251Encoder win1251;
    struct Case {
        const char* Name;
        TEncoder& Encoder;
        std::u16string Text;
        int32_t Encoding;
        uint8_t Level;
        std::u16string Message;
    } cases[] = {
        {"bytes at M", encoder, std::u16string(2900, u'a'), 0, 1,
         u"The text needs 2,900 bytes; at level M a QR code holds at most 2,331."},
        // Two bytes each in UTF-8, one in ISO-8859-1.
        {"utf-8", encoder, std::u16string(2000, u'\u00E9'), 4, 0,
         u"The text needs 4,000 bytes; at level L a QR code holds at most 2,953."},
        {"iso-8859-1", encoder, std::u16string(2000, u'\u00E9'), 3, 0,
         u"The text needs 2,000 bytes; at level L a QR code holds at most 2,953."},
        // The byte-order mark counts too.
        {"utf-8 with bom", encoder, std::u16string(10, u'a'), 5, 3,
         u"The text needs 13 bytes; at level H a QR code holds at most 1,273."},
        {"digits", encoder, std::u16string(7100, u'1'), 0, 0,
         u"The text needs 7,100 digits; at level L a QR code holds at most 7,089."},
        // Only what the mode keeps counts.
        {"alphanumeric", encoder, u"ab CD", 2, 2,
         u"The text needs 3 characters; at level Q a QR code holds at most 2,420."},
        {"windows-1251", win1251, u"\u0416\u4E2Dx", 7, 0,
         u"The text needs 2 bytes; at level L a QR code holds at most 2,953."},
    };
    for (Case& t : cases) {
        SCOPED_TRACE(t.Name);
        // The demand is counted after conversion: the windows-1251 row keeps two of its three
        // characters, and the byte-order-mark row counts 3 + 10 = 13. That row fits, yet a message
        // can still be made from it.
        const TSymbolDemand demand = MeasureDemand(t.Encoder, t.Text, t.Encoding, t.Level);
        EXPECT_EQ(TooMuchTextMessage(demand, t.Level), t.Message);
        EXPECT_EQ(demand.Fits(), demand.Needed <= demand.MostHeld);
    }
}

TEST(SymbolDemand, TheGeneratorMeasuresTheChoiceThatDidNotFit) {
    TQRCodeGenerator generator;
    generator.SetData(std::u16string(2900, u'a'));
    ASSERT_TRUE(generator.Demand().Fits());
    // No update is open, so the setter encodes at once: 2900 bytes fit the 2953 of level L but not
    // the 2331 of level M.
    EXPECT_THROW(generator.SetErrorCorrectionLevel(1), EQRMatrixTooLarge);
    // The failed level stays in force after the throw, which is why MostHeld is the figure for M.
    const TSymbolDemand demand = generator.Demand();
    EXPECT_FALSE(demand.Fits());
    EXPECT_EQ(demand.Needed, 2900);
    EXPECT_EQ(demand.MostHeld, 2331);
}

}  // namespace
