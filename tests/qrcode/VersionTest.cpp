/*
 * Checks the table of symbol versions and the search in it. Version numbers, block layouts and
 * codeword totals are held against the figures in SymbolTables.h and a few rows written out here.
 * FitVersion is then tried on both sides of several capacity limits. Where no version exists or
 * none is large enough, the expected result is a null pointer.
 */
#include <gtest/gtest.h>

#include "SymbolTables.h"
#include "Version.h"

namespace {

TErrorCorrectionLevel Level(uint8_t ordinal) {
    TErrorCorrectionLevel level;
    level.SetOrdinal(ordinal);
    return level;
}

TEST(Version, OnlyNumbersOneToFortyExist) {
    for (int32_t number : {0, 41, -1, 1000}) EXPECT_EQ(TVersion::LookupVersion(number), nullptr);
    for (int32_t number = 1; number <= 40; ++number) {
        const auto version = TVersion::LookupVersion(number);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->VersionNumber(), number);
        EXPECT_EQ(version->Dimension(), 4 * number + 17);
    }
}

TEST(Version, BlockTablesMatchTotalsAndCapacities) {
    for (int32_t number = 1; number <= 40; ++number) {
        const auto version = TVersion::LookupVersion(number);
        EXPECT_EQ(version->TotalCodewords(), symbol_tables::kTotalCodewords[number - 1]) << number;
        for (uint8_t ordinal = 0; ordinal < 4; ++ordinal) {
            const TECBlocks& blocks = version->BlocksForLevel(Level(ordinal));
            const TECBArray& groups = blocks.ECBlocks();
            ASSERT_TRUE(groups.size() == 1 || groups.size() == 2);
            if (groups.size() == 2) {
                // Blocks of one version and level may differ in length by one data codeword at
                // most, with the longer group second.
                EXPECT_EQ(groups[1].DataCodewords, groups[0].DataCodewords + 1) << number;
            }
            int32_t data = 0;
            int32_t count = 0;
            for (const TECB& group : groups) {
                data += group.Count * group.DataCodewords;
                count += group.Count;
            }
            EXPECT_EQ(blocks.NumBlocks(), count);
            EXPECT_EQ(blocks.TotalECCodewords(), count * blocks.ECCodewordsPerBlock());
            EXPECT_EQ(data, symbol_tables::kDataCodewords[number - 1][ordinal])
                << "version " << number << " level " << int{ordinal};
            // For version 5 at level 2 the blocks hold 2 * 15 + 2 * 16 = 62 data codewords and 4 *
            // 18 = 72 for error correction, which add up to the total of 134.
            EXPECT_EQ(data + blocks.TotalECCodewords(), version->TotalCodewords())
                << "version " << number << " level " << int{ordinal};
        }
    }
}

TEST(Version, SpotRowsOfTheTable) {
    struct TRow {
        int32_t Number;
        uint8_t Level;
        int32_t EC;
        TECBArray Groups;
    };
    const TRow rows[] = {
        {1, 0, 7, {{1, 19}}},
        {1, 3, 17, {{1, 9}}},
        {5, 2, 18, {{2, 15}, {2, 16}}},
        {7, 3, 26, {{4, 13}, {1, 14}}},
        {40, 0, 30, {{19, 118}, {6, 119}}},
        {40, 3, 30, {{20, 15}, {61, 16}}},
    };
    for (const TRow& row : rows) {
        const auto version = TVersion::LookupVersion(row.Number);
        const TECBlocks& blocks = version->BlocksForLevel(Level(row.Level));
        EXPECT_EQ(blocks.ECCodewordsPerBlock(), row.EC);
        // Equal sizes must be certain before the loop indexes both lists.
        ASSERT_EQ(blocks.ECBlocks().size(), row.Groups.size());
        for (size_t i = 0; i < row.Groups.size(); ++i) {
            EXPECT_EQ(blocks.ECBlocks()[i].Count, row.Groups[i].Count);
            EXPECT_EQ(blocks.ECBlocks()[i].DataCodewords, row.Groups[i].DataCodewords);
        }
    }
}

TEST(Version, FitVersionPicksTheSmallestThatHoldsTheBits) {
    struct TCase {
        int32_t Bits;
        uint8_t Level;
        int32_t Expected;  // 0: none
    };
    // Bits is held against all data codewords, so it must already include the mode and the
    // character count: 152 = 8 * 19 still fits version 1 at level 0, and 153 moves on to version
    // 2. The largest int32 must also give none, which a plain bits + 7 round-up would spoil by
    // overflowing.
    const TCase cases[] = {
        {0, 0, 1},          {0, 1, 1},
        {0, 2, 1},          {0, 3, 1},
        {152, 0, 1},        {153, 0, 2},
        {72, 3, 1},         {73, 3, 2},
        {2956 * 8, 0, 40},  {2956 * 8 + 1, 0, 0},
        {1276 * 8, 3, 40},  {1276 * 8 + 1, 3, 0},
        {2147483647, 0, 0},
    };
    for (const TCase& c : cases) {
        const auto version = TVersion::FitVersion(c.Bits, Level(c.Level));
        if (c.Expected == 0) {
            EXPECT_EQ(version, nullptr) << c.Bits;
        } else {
            ASSERT_NE(version, nullptr) << c.Bits;
            EXPECT_EQ(version->VersionNumber(), c.Expected) << c.Bits;
        }
    }
}

}  // namespace
