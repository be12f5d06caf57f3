/*
 * Checks the small types that hold a symbol and its settings: the cell matrix, the error
 * correction level, the record that gathers them, the mode numbers and the exceptions. The record
 * takes ownership of its matrix but copies the level it is given. Several tests pin exact numbers,
 * so reordering an enumeration or changing a default shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "ByteMatrix.h"
#include "ErrorCorrectionLevel.h"
#include "QRCode.h"
#include "QRErrors.h"

namespace {

TEST(ByteMatrix, LargestSymbolIsAllLight) {
    TByteMatrix m(177, 177);
    EXPECT_EQ(m.Width(), 177);
    EXPECT_EQ(m.Height(), 177);
    ASSERT_EQ(m.GetArray().size(), 177u);
    for (int32_t y = 0; y < 177; ++y)
        for (int32_t x = 0; x < 177; ++x) ASSERT_EQ(m.Get(x, y), 0);
}

TEST(ByteMatrix, OversizeRaisesMatrixTooLarge) {
    // A symbol's side is at most 4 * 40 + 17 = 177 cells, so 178 in either direction is already
    // too large.
    const std::pair<int32_t, int32_t> sizes[] = {{178, 21}, {21, 178}, {1000, 1000}};
    for (auto [w, h] : sizes) {
        try {
            // The constructor itself must raise; reaching the next statement is the failure.
            TByteMatrix m(w, h);
            ADD_FAILURE() << w << "x" << h << " was accepted";
        } catch (const EQRMatrixTooLarge& e) {
            EXPECT_EQ(e.Message(), u"Trying to store too many bytes");
            EXPECT_STREQ(e.what(), "Trying to store too many bytes");
            EXPECT_STREQ(e.ClassName(), "EQRMatrixTooLarge");
        }
    }
}

TEST(ByteMatrix, CellsAreAddressedByColumnThenRow) {
    TByteMatrix m(21, 25);
    // Cells are read back as signed bytes, so 255 comes out as -1, which marks the cells not yet
    // set.
    m.Clear(255);
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 21; ++x) ASSERT_EQ(m.Get(x, y), -1);
    m.SetBoolean(3, 7, true);
    m.SetBoolean(4, 7, false);
    m.SetValue(20, 24, 256);  // only the low 8 bits are stored
    m.SetValue(0, 24, 1);
    EXPECT_EQ(m.Get(3, 7), 1);
    // The swapped coordinates must still be untouched. Get takes column then row, while GetArray()
    // is indexed by row then column.
    EXPECT_EQ(m.Get(7, 3), -1);
    EXPECT_EQ(m.Get(4, 7), 0);
    EXPECT_EQ(m.Get(20, 24), 0);
    EXPECT_EQ(m.GetArray()[24][0], 1);
    EXPECT_EQ(m.GetArray()[7][3], 1);
}

TEST(ErrorCorrectionLevel, IndicatorIsNotTheOrdinal) {
    // Bits for the ordinals 0 to 3: each neighbouring pair is swapped.
    const int32_t expectedBits[4] = {1, 0, 3, 2};
    for (uint8_t ordinal = 0; ordinal < 4; ++ordinal) {
        TErrorCorrectionLevel level;
        level.SetOrdinal(ordinal);
        EXPECT_EQ(level.Ordinal, ordinal);
        EXPECT_EQ(level.Bits, expectedBits[ordinal]);
        TErrorCorrectionLevel copy;
        copy.Assign(level);
        EXPECT_EQ(copy.Bits, level.Bits);
        EXPECT_EQ(copy.Ordinal, level.Ordinal);
    }
    // A new level has Bits 0 with Ordinal 0, whereas SetOrdinal(0) gives Bits 1, so the default
    // state is not the same as choosing ordinal 0.
    TErrorCorrectionLevel fresh;
    EXPECT_EQ(fresh.Bits, 0);
    EXPECT_EQ(fresh.Ordinal, 0);
}

TEST(QRCode, StartsEmptyAndKeepsItsOwnLevelCopy) {
    TQRCode code;
    EXPECT_EQ(code.Mode, TQRMode::Terminator);
    EXPECT_EQ(code.Version, -1);
    EXPECT_EQ(code.MaskPattern, -1);
    EXPECT_EQ(code.ECLevel, nullptr);
    EXPECT_EQ(code.Matrix, nullptr);

    TErrorCorrectionLevel level;
    level.SetOrdinal(1);
    code.SetECLevel(level);
    level.SetOrdinal(3);
    // Setting a level again replaces the earlier copy, so ordinal 3 with bits 2 is expected.
    code.SetECLevel(level);
    level.SetOrdinal(0);  // the record's copy must not follow the caller's object
    ASSERT_NE(code.ECLevel, nullptr);
    EXPECT_EQ(code.ECLevel->Ordinal, 3);
    EXPECT_EQ(code.ECLevel->Bits, 2);

    code.SetMatrix(std::make_unique<TByteMatrix>(21, 21));
    // The second matrix replaces the first, and width 25 shows which one is held.
    code.SetMatrix(std::make_unique<TByteMatrix>(25, 25));
    ASSERT_NE(code.Matrix, nullptr);
    EXPECT_EQ(code.Matrix->Width(), 25);
}

TEST(QRMode, OrdinalsAreFixed) {
    // The values have gaps, so they cannot be derived by counting the modes.
    EXPECT_EQ(static_cast<int>(TQRMode::Terminator), 0);
    EXPECT_EQ(static_cast<int>(TQRMode::Numeric), 1);
    EXPECT_EQ(static_cast<int>(TQRMode::Alphanumeric), 2);
    EXPECT_EQ(static_cast<int>(TQRMode::Byte), 4);
    EXPECT_EQ(static_cast<int>(TQRMode::Kanji), 6);
    EXPECT_EQ(static_cast<int>(TQRMode::Hanzi), 9);
}

TEST(Exception, Utf16MessageIsAlsoReadableAsUtf8) {
    const Exception e(u"Gr\u00FC\u00DFe \U0001F600 \xD800!");
    // The unpaired surrogate turns into U+FFFD, bytes EF BF BD. The expected literal is split
    // before "e" because that letter would otherwise be read as part of the hex escape.
    EXPECT_STREQ(e.what(),
                 "Gr\xC3\xBC\xC3\x9F"
                 "e \xF0\x9F\x98\x80 \xEF\xBF\xBD!");
    EXPECT_STREQ(e.ClassName(), "Exception");
    const EInvalidOperation op(u"x");
    EXPECT_STREQ(op.ClassName(), "EInvalidOperation");
}

}  // namespace
