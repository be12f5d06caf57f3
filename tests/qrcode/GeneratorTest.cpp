/*
 * Checks how the generator turns property changes into encodings and serves the result as a grid
 * with its quiet zone. A setter that changes a value encodes at once, unless a BeginUpdate bracket
 * is open or a notification is running; the closing EndUpdate(true) then encodes the stored values
 * in one go. Rows, columns and modules come from the last encoding that succeeded, while IsDark
 * applies the quiet zone as currently set. The last tests cover the table of encoder classes that
 * the encoding number selects from.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Encoder.h"
#include "QRCodeGenerator.h"
#include "QRErrors.h"
#include "QR_URL.h"
#include "QR_Win1251.h"

namespace {

// Counts the encodings of a generator.
struct TCountingGenerator : TQRCodeGenerator {
    TCountingGenerator() {
        // The handler captures this, so a copied generator would count into the original object.
        // It runs before the encoding, so failed attempts count too.
        OnBeforeUpdate = [this](TQRCodeGenerator&) { ++Encodings; };
    }
    int32_t Encodings = 0;
};

// One character more than the 1273 that version 40 holds at level 3.
std::u16string TooLongForLevelH() { return std::u16string(1274, u'a'); }

TEST(Generator, NewGeneratorHasAnEmptyGrid) {
    TQRCodeGenerator g;
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_EQ(g.Columns(), 0);
    EXPECT_EQ(g.EncodedText(), u"");
    EXPECT_EQ(g.Data(), u"");
    EXPECT_EQ(g.Encoding(), 0);
    EXPECT_EQ(g.QuietZone(), 4);
    EXPECT_EQ(g.ErrorCorrectionLevel(), 0);
    EXPECT_TRUE(g.EncoderClasses().empty());
    for (int32_t r = -2; r < 30; ++r)
        for (int32_t c = -2; c < 30; ++c) ASSERT_FALSE(g.IsDark(r, c));
}

TEST(Generator, GridIncludesTheQuietZone) {
    TQRCodeGenerator g;
    g.SetData(u"HELLO");
    // Version 1 has 21 modules a side, and the quiet zone adds 4 on each: 29.
    EXPECT_EQ(g.Rows(), 29);
    EXPECT_EQ(g.Columns(), 29);
    EXPECT_FALSE(g.IsDark(0, 0));
    EXPECT_FALSE(g.IsDark(3, 3));
    EXPECT_TRUE(g.IsDark(4, 4));   // the top-left finder's corner
    EXPECT_TRUE(g.IsDark(4, 24));  // the top-right finder's corner: row 4, column 24
    EXPECT_FALSE(g.IsDark(5, 5));
    EXPECT_FALSE(g.IsDark(28, 28));
    EXPECT_FALSE(g.IsDark(29, 0));
    EXPECT_FALSE(g.IsDark(-1, 5));
    EXPECT_TRUE(g.IsDark(4 + 21 - 8, 4 + 8));  // the dark module: row size - 8, column 8
    g.SetQuietZone(0);
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_TRUE(g.IsDark(0, 0));
    g.SetQuietZone(100);
    EXPECT_EQ(g.Rows(), 221);
    EXPECT_TRUE(g.IsDark(100, 100));
    // Positions at the ends of the int32 range, less the quiet zone, must not wrap into it.
    for (int32_t far : {INT32_MIN, INT32_MIN + 99, INT32_MAX})
        for (int32_t near : {0, 100, 110}) {
            // With a quiet zone of 100, INT32_MIN + 99 is the last value whose subtraction would
            // overflow. The near coordinates lie in the quiet zone, on the symbol's edge and
            // inside it.
            EXPECT_FALSE(g.IsDark(far, near)) << far << "," << near;
            EXPECT_FALSE(g.IsDark(near, far)) << near << "," << far;
        }
}

TEST(Generator, OnlyChangesEncode) {
    TCountingGenerator g;
    g.SetData(u"abc");
    g.SetEncoding(3);
    g.SetQuietZone(2);
    g.SetErrorCorrectionLevel(2);
    EXPECT_EQ(g.Encodings, 4);
    g.SetData(u"abc");
    g.SetEncoding(3);
    g.SetQuietZone(2);
    g.SetErrorCorrectionLevel(2);
    EXPECT_EQ(g.Encodings, 4);
    // Quiet zones outside 0 to 100 are ignored, not clamped, and cause no encoding.
    for (int32_t ignored : {101, -1, 1000}) {
        g.SetQuietZone(ignored);
        EXPECT_EQ(g.QuietZone(), 2);
    }
    for (uint8_t ignored : {4, 255}) {
        g.SetErrorCorrectionLevel(ignored);  // only the four levels exist
        EXPECT_EQ(g.ErrorCorrectionLevel(), 2);
    }
    EXPECT_EQ(g.Encodings, 4);
    EXPECT_EQ(g.Rows(), 25);
}

TEST(Generator, UpdateBrackets) {
    TCountingGenerator g;
    g.BeginUpdate();
    g.SetData(u"12345");
    g.SetEncoding(1);
    g.SetErrorCorrectionLevel(3);
    g.SetQuietZone(1);
    EXPECT_EQ(g.Encodings, 0);
    g.EndUpdate(true);
    EXPECT_EQ(g.Encodings, 1);
    EXPECT_EQ(g.EncodedText(), u"12345");
    EXPECT_EQ(g.Rows(), 23);

    g.BeginUpdate();
    g.BeginUpdate();
    g.SetData(u"678");
    g.EndUpdate(true);
    EXPECT_EQ(g.Encodings, 1);  // a bracket is still open
    g.EndUpdate(true);
    EXPECT_EQ(g.Encodings, 2);

    g.BeginUpdate();
    g.SetData(u"9");
    // Closes the bracket without encoding. The new data stays stored, so the grid and encoded text
    // lag behind until the next update.
    g.EndUpdate(false);
    EXPECT_EQ(g.Encodings, 2);
    EXPECT_EQ(g.EncodedText(), u"678");
    g.EndUpdate(true);  // no bracket open: encodes
    EXPECT_EQ(g.Encodings, 3);
    EXPECT_EQ(g.EncodedText(), u"9");
}

TEST(Generator, NotificationsWriteWithoutNestedEncodings) {
    TQRCodeGenerator g;
    int32_t before = 0, after = 0;
    g.OnBeforeUpdate = [&](TQRCodeGenerator& sender) {
        ++before;
        // Runs inside the update, so this setter must not start another one; a nested encoding
        // would call this handler again.
        sender.SetData(u"WRITTEN BEFORE");  // part of this encoding
    };
    g.OnAfterUpdate = [&](TQRCodeGenerator& sender) {
        ++after;
        EXPECT_EQ(&sender, &g);
        sender.SetEncoding(2);  // stored, encoded only by the next update
    };
    g.SetData(u"x");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(g.EncodedText(), u"WRITTEN BEFORE");
    EXPECT_EQ(g.Encoding(), 2);
    g.Update();
    EXPECT_EQ(before, 2);
}

TEST(Generator, FailedEncodingKeepsTheLastGrid) {
    TCountingGenerator g;
    int32_t after = 0;
    g.OnAfterUpdate = [&](TQRCodeGenerator&) { ++after; };
    g.SetErrorCorrectionLevel(3);
    g.SetData(u"short");
    ASSERT_EQ(g.Rows(), 29);
    std::vector<bool> before;
    for (int32_t r = 0; r < 29; ++r)
        for (int32_t c = 0; c < 29; ++c) before.push_back(g.IsDark(r, c));

    const int32_t afterBefore = after;
    g.BeginUpdate();
    g.SetData(TooLongForLevelH());
    g.SetQuietZone(0);
    EXPECT_THROW(g.EndUpdate(true), EQRMatrixTooLarge);
    EXPECT_EQ(after, afterBefore);  // no notification after a failed encoding
    // Rows and columns still have the size of the last good encoding, 21 + 2 x 4, although the
    // quiet zone is already 0.
    EXPECT_EQ(g.Rows(), 29);
    EXPECT_EQ(g.Columns(), 29);
    EXPECT_EQ(g.QuietZone(), 0);
    EXPECT_EQ(g.EncodedText(), u"");
    // Without its quiet zone the stored 21 x 21 grid is read directly; beyond it all is light.
    for (int32_t r = 0; r < 29; ++r)
        for (int32_t c = 0; c < 29; ++c) {
            // The snapshot was taken with a quiet zone of 4 and 29 columns, so module (r, c) sits
            // at (r + 4) * 29 + c + 4.
            const bool expected =
                r < 21 && c < 21 && before[static_cast<size_t>((r + 4) * 29 + c + 4)];
            ASSERT_EQ(g.IsDark(r, c), expected) << r << "," << c;
        }
    // The bracket was closed before the encoding raised: a later change encodes at once.
    g.SetData(u"shorter");
    // Seven bytes need 4 + 8 + 56 = 68 of the 72 bits of version 1-H; the quiet zone is 0 now.
    EXPECT_EQ(g.Rows(), 21);
    EXPECT_EQ(g.EncodedText(), u"shorter");
}

TEST(Generator, FailureOfTheFirstEncodingLeavesAnEmptyGrid) {
    TQRCodeGenerator g;
    EXPECT_THROW(g.SetData(std::u16string(2954, u'a')), EQRMatrixTooLarge);
    EXPECT_EQ(g.Rows(), 0);
    EXPECT_FALSE(g.IsDark(4, 4));
}

// Makes a plain base encoder; its own address is what lets the test see that an entry was
// replaced.
std::unique_ptr<TEncoder> AnotherEncoderClass() { return TEncoder::Create(); }

TEST(Generator, EncoderRegistry) {
    TQRCodeGenerator g;
    g.SetEncoderClass(7, TWin1251Encoder::Create);
    ASSERT_EQ(g.EncoderClasses().size(), 8u);
    // Setting entry 7 in the empty table grows it to eight; the gaps are null.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(g.EncoderClasses()[i], nullptr);
    EXPECT_EQ(g.EncoderClasses()[7], &TWin1251Encoder::Create);
    g.SetEncoderClass(6, TURLEncoder::Create);
    ASSERT_EQ(g.EncoderClasses().size(), 8u);
    EXPECT_EQ(g.EncoderClasses()[6], &TURLEncoder::Create);
    g.SetEncoderClass(6, AnotherEncoderClass);
    EXPECT_EQ(g.EncoderClasses()[6], &AnotherEncoderClass);
    g.SetEncoderClass(-1, TURLEncoder::Create);  // no such entry
    EXPECT_EQ(g.EncoderClasses().size(), 8u);

    g.SetEncoderClass(6, TURLEncoder::Create);
    g.BeginUpdate();
    g.SetData(u"a b");
    g.SetEncoding(6);
    g.EndUpdate(true);
    EXPECT_EQ(g.EncodedText(), u"a+b");
    g.SetEncoding(7);
    EXPECT_EQ(g.EncodedText(), u"a b");
}

TEST(Generator, UnregisteredEncodingsFallBackToTheBaseEncoder) {
    // None of these has a registered class; the base encoder lets no character through for them
    // and gives an empty symbol, not an error.
    for (int32_t encoding : {6, 7, 8, 20, -5}) {
        TQRCodeGenerator g;
        g.BeginUpdate();
        g.SetData(u"\u0416 some text");
        g.SetEncoding(encoding);
        g.EndUpdate(true);
        EXPECT_EQ(g.EncodedText(), u"") << encoding;
        EXPECT_EQ(g.Rows(), 29) << encoding;  // version 1: byte mode, count 0
    }
    TQRCodeGenerator g;
    g.BeginUpdate();
    g.SetData(u"lower case");
    g.SetEncoding(2);
    g.EndUpdate(true);
    // Encoding 2 keeps just the characters of the alphanumeric set; of this text only the space
    // belongs to it.
    EXPECT_EQ(g.EncodedText(), u" ");
    g.SetData(u"abc");
    EXPECT_EQ(g.EncodedText(), u"");
    EXPECT_EQ(g.Rows(), 29);
}

}  // namespace
