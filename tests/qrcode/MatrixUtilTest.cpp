/*
 * Checks where TMatrixUtil puts function patterns, format and version words and data bits.
 * Expected values come from three sources: tables of known words, geometry computed inside the
 * tests, and the cell-by-cell build in the reference namespace. Seeded random bits go through
 * Built into a finished matrix, which the tests then read cell by cell, with 1 for dark, 0 for
 * light and -1 for a cell nothing has written.
 */
#include <gtest/gtest.h>

#include <random>

#include "BitStrings.h"
#include "MatrixUtil.h"
#include "ReferenceEncoder.h"
#include "SymbolReader.h"
#include "SymbolTables.h"
#include "Version.h"

namespace {

TErrorCorrectionLevel Level(uint8_t ordinal) {
    TErrorCorrectionLevel level;
    level.SetOrdinal(ordinal);
    return level;
}

// The generator is seeded on each call, so a count and a seed fix the bits and a failing case can
// be repeated.
TBitArray RandomBits(int32_t count, uint32_t seed) {
    std::mt19937 random(seed);
    TBitArray bits;
    for (int32_t i = 0; i < count; ++i) bits.AppendBit(random() & 1u);
    return bits;
}

// Fills the codewords exactly and leaves out the remainder modules: version 1 has 26 codewords, so
// 208 bits. The table starts at version 1, hence the index version - 1.
TBitArray CodewordBitsOf(int32_t version, uint32_t seed) {
    return RandomBits(8 * symbol_tables::kTotalCodewords[version - 1], seed);
}

// The side grows by 4 modules per version: 21 for version 1, 45 for version 7, 177 for version 40.
std::unique_ptr<TByteMatrix> Built(int32_t version, uint8_t level, int32_t mask,
                                   const TBitArray& bits) {
    auto matrix = std::make_unique<TByteMatrix>(4 * version + 17, 4 * version + 17);
    TMatrixUtil().BuildMatrix(bits, Level(level), version, mask, *matrix);
    return matrix;
}

// The format words of the standard, levels L, M, Q, H, masks 0 to 7.
constexpr int32_t kFormatWords[4][8] = {
    {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},
    {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},
    {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},
    {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},
};

// The version words of versions 7 to 40.
constexpr int32_t kVersionWords[34] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
    0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
    0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
    0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};

TEST(MatrixUtil, FormatAndVersionWords) {
    for (uint8_t level = 0; level < 4; ++level) {
        for (int32_t mask = 0; mask < 8; ++mask) {
            TBitArray bits;
            reference::FormatInfoBits(Level(level), mask, bits);
            EXPECT_EQ(BitString(bits), Bits(static_cast<uint32_t>(kFormatWords[level][mask]), 15));
            EXPECT_EQ(TMatrixUtil::FormatInfoWord(Level(level), mask), kFormatWords[level][mask]);
        }
    }
    // Symbols below version 7 carry no version word, so the table's index 0 is version 7.
    for (int32_t version = 7; version <= 40; ++version) {
        TBitArray bits;
        TMatrixUtil::VersionInfoBits(version, bits);
        EXPECT_EQ(BitString(bits), Bits(static_cast<uint32_t>(kVersionWords[version - 7]), 18));
    }
    EXPECT_EQ(TMatrixUtil::BitLength(0), 0);
    // The bit length of a generator is one more than its number of check bits: 11 gives the 10 of
    // the format word, 13 the 12 of the version word.
    EXPECT_EQ(TMatrixUtil::BitLength(0x537), 11);
    EXPECT_EQ(TMatrixUtil::BitLength(0x1F25), 13);
    // A negative value counts as its 32-bit pattern, with no sign handling.
    EXPECT_EQ(TMatrixUtil::BitLength(-1), 32);
    // Version 7 shifted left by 12 with this remainder below it is 0x07C94, the first of
    // kVersionWords.
    EXPECT_EQ(TMatrixUtil::BCHRemainder(7, 0x1F25), 0xC94);
}

// Ties the walk over the data modules to the capacity table. Version 2, for example, has 44
// codewords and 7 remainder bits, so 359 modules.
TEST(MatrixUtil, DataModulesHoldExactlyTheCodewordsAndTheRemainder) {
    for (int32_t version = 1; version <= 40; ++version) {
        EXPECT_EQ(DataModuleOrder(version).size(),
                  static_cast<size_t>(8 * symbol_tables::kTotalCodewords[version - 1] +
                                      symbol_tables::RemainderBits(version)))
            << version;
    }
}

TEST(MatrixUtil, EveryCellIsSetAndTheBitsReadBack) {
    // The number of remainder bits changes at 2, 7, 14, 21, 28 and 35, so 0, 3, 4 and 7 all occur;
    // 6 and 7 also lie on either side of the first version blocks.
    for (int32_t version : {1, 2, 6, 7, 14, 21, 28, 35, 40}) {
        const TBitArray bits = CodewordBitsOf(version, static_cast<uint32_t>(version));
        for (int32_t mask = 0; mask < 8; ++mask) {
            const auto matrix = Built(version, 1, mask, bits);
            for (int32_t y = 0; y < matrix->Height(); ++y)
                for (int32_t x = 0; x < matrix->Width(); ++x) ASSERT_NE(matrix->Get(x, y), -1);
            const std::vector<bool> read = ReadDataBits(*matrix, version, mask);
            for (int32_t i = 0; i < bits.Size(); ++i)
                ASSERT_EQ(read[static_cast<size_t>(i)], bits.Get(i));
            for (size_t i = static_cast<size_t>(bits.Size()); i < read.size(); ++i) {
                EXPECT_FALSE(read[i]) << "remainder module " << i;  // false before masking
            }
        }
    }
}

TEST(MatrixUtil, FunctionPatterns) {
    // Version 7: finders, separators, timing, alignment patterns, dark module, version blocks.
    const auto m = Built(7, 1, 0, CodewordBitsOf(7, 1));
    const int32_t size = 45;
    // Expects a dark outer ring, a light ring inside it and a dark 3 by 3 core, with left and top
    // as the corner of the 7 by 7 square.
    const auto finderAt = [&](int32_t left, int32_t top) {
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
                const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                EXPECT_EQ(m->Get(left + x, top + y), ring || core ? 1 : 0) << left << "," << top;
            }
    };
    finderAt(0, 0);
    finderAt(size - 7, 0);
    finderAt(0, size - 7);
    // Each separator arm is eight cells long, including the corner cell where the two arms of a
    // finder meet.
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(m->Get(i, 7), 0);
        EXPECT_EQ(m->Get(7, i), 0);
        EXPECT_EQ(m->Get(size - 1 - i, 7), 0);
        EXPECT_EQ(m->Get(size - 8, i), 0);
        EXPECT_EQ(m->Get(i, size - 8), 0);
        EXPECT_EQ(m->Get(7, size - 1 - i), 0);
    }
    // The single dark module sits directly above the lower copy of the format word, which starts
    // at row size - 7.
    EXPECT_EQ(m->Get(8, size - 8), 1);
    const auto alignmentAt = [&](int32_t cx, int32_t cy) {
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) {
                // The larger of the two offsets numbers the square rings: 0 is the centre, 1 the
                // light ring, 2 the dark border.
                const bool dark = std::max(std::abs(dx), std::abs(dy)) != 1;
                EXPECT_EQ(m->Get(cx + dx, cy + dy), dark ? 1 : 0) << cx << "," << cy;
            }
    };
    // Version 7 has centre coordinates 6, 22 and 38. Of the nine pairs, (6, 6), (38, 6) and (6,
    // 38) would fall on finders, which leaves these six.
    alignmentAt(22, 6);
    alignmentAt(6, 22);
    alignmentAt(22, 22);
    alignmentAt(38, 22);
    alignmentAt(22, 38);
    alignmentAt(38, 38);
    for (int32_t i = 8; i <= size - 9; ++i) {
        if (i >= 20 && i <= 24) continue;  // the alignment patterns on the timing lines
        EXPECT_EQ(m->Get(i, 6), i % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(m->Get(6, i), i % 2 == 0 ? 1 : 0) << i;
    }
    for (int32_t i = 0; i < 6; ++i)
        for (int32_t j = 0; j < 3; ++j) {
            // The word runs from its least significant bit, three bits to each step of i: i = 0, j
            // = 0 is bit 0 and i = 5, j = 2 is bit 17. The second block is the first with x and y
            // exchanged.
            const int32_t bit = (kVersionWords[0] >> (3 * i + j)) & 1;
            EXPECT_EQ(m->Get(i, size - 11 + j), bit);
            EXPECT_EQ(m->Get(size - 11 + j, i), bit);
        }
    // Version 2's single alignment pattern at (18, 18).
    const auto v2 = Built(2, 0, 3, CodewordBitsOf(2, 2));
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(v2->Get(18 + dx, 18 + dy), std::max(std::abs(dx), std::abs(dy)) != 1 ? 1 : 0);
}

TEST(MatrixUtil, FormatInformationInBothCopies) {
    for (uint8_t level = 0; level < 4; ++level) {
        for (int32_t mask = 0; mask < 8; ++mask) {
            const auto m = Built(1, level, mask, CodewordBitsOf(1, 5));
            const int32_t word = kFormatWords[level][mask];
            // The cells as x, y for bits 0 to 14, least significant first. The list jumps over (8,
            // 6) and (6, 8), which belong to the timing patterns.
            const int32_t first[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                          {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                          {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
            for (int32_t i = 0; i < 15; ++i) {
                const int32_t bit = (word >> i) & 1;
                EXPECT_EQ(m->Get(first[i][0], first[i][1]), bit);
                // The second copy is split: bits 0 to 7 run left from x = 20 to 13 in row 8, and
                // bits 8 to 14 run down from y = 14 to 20 in column 8. Cell (8, 13) between them
                // is the dark module.
                if (i < 8)
                    EXPECT_EQ(m->Get(20 - i, 8), bit);
                else
                    EXPECT_EQ(m->Get(8, 21 - 7 + (i - 8)), bit);
            }
        }
    }
}

TEST(MatrixUtil, MasksChangeOnlyDataAndFormatModules) {
    const TBitArray bits = CodewordBitsOf(9, 3);
    const auto base = Built(9, 2, 0, bits);
    TByteMatrix cells(53, 53);
    // The layout is used only to tell data cells from function cells; the matrices compared come
    // from Built.
    TUnmaskedSymbol layout(cells);
    TMatrixUtil().PrepareUnmasked(bits, 9, layout);
    for (int32_t mask = 1; mask < 8; ++mask) {
        const auto other = Built(9, 2, mask, bits);
        int32_t changedData = 0;
        for (int32_t y = 0; y < 53; ++y)
            for (int32_t x = 0; x < 53; ++x) {
                // Covers both format copies. The dark module at (8, 45) stays outside, since the
                // lower copy starts at row 46, so it is among the cells that must not change.
                const bool format =
                    (x == 8 && (y <= 8 || y >= 53 - 7)) || (y == 8 && (x <= 8 || x >= 53 - 8));
                if (!layout.IsDataCell(x, y) && !format) {
                    ASSERT_EQ(other->Get(x, y), base->Get(x, y)) << x << "," << y;
                }
                changedData += layout.IsDataCell(x, y) && other->Get(x, y) != base->Get(x, y);
            }
        // Without this check, a build that ignored the mask for its data would pass the comparison
        // above.
        EXPECT_GT(changedData, 0);
    }
}

// The build from the layouts made once equals the build cell by cell, for every version, mask
// and level, into a matrix that held other cells before, and with fewer bits than the symbol
// holds (the rest stays light before masking).
TEST(MatrixUtil, BuildEqualsTheCellByCellBuild) {
    for (int32_t version = 1; version <= 40; ++version) {
        const TBitArray full = CodewordBitsOf(version, 100u + static_cast<uint32_t>(version));
        const TBitArray part = RandomBits(full.Size() / 3, static_cast<uint32_t>(version));
        const int32_t size = 4 * version + 17;
        TByteMatrix built(size, size);
        // A value that is neither a colour nor the empty mark, so a cell that the first build
        // fails to write differs from the expected matrix.
        built.Clear(7);
        TByteMatrix expected(size, size);
        for (int32_t mask = 0; mask < 8; ++mask) {
            // The full bits go first, so the shorter input is built over a matrix still holding
            // the full symbol, and leftovers would show.
            for (const TBitArray* bits : {&full, &part}) {
                // Rotates the level instead of trying each combination: over the eight masks of
                // one version, each level comes up twice.
                const uint8_t level = static_cast<uint8_t>((version + mask) % 4);
                TMatrixUtil().BuildMatrix(*bits, Level(level), version, mask, built);
                reference::BuildMatrix(*bits, Level(level), version, mask, expected);
                ASSERT_EQ(built.GetArray(), expected.GetArray())
                    << "version " << version << " mask " << mask << " bits " << bits->Size();
            }
        }
    }
}

TEST(MatrixUtil, PlacementStartsBottomRightGoingUp) {
    TBitArray bits;
    bits.AppendBits(0b1011, 4);
    // Pads to the 208 bits of version 1, so after the first four each data bit is 0 and a dark
    // data module can only come from the mask.
    for (int32_t i = 4; i < 208; ++i) bits.AppendBit(false);
    TByteMatrix m(21, 21);
    m.Clear(255);
    TMatrixUtil::EmbedFunctionPatterns(1, m);
    // The format cells must be filled before the data, because PlaceDataBits takes each cell still
    // empty as a data module. Version 1 has no version blocks to embed.
    TMatrixUtil::EmbedFormatInfo(Level(0), 1, m);
    reference::PlaceDataBits(bits, 1, m);  // mask 1 inverts the even rows
    EXPECT_EQ(m.Get(20, 20), 0);           // 1, inverted (row 20 is even)
    EXPECT_EQ(m.Get(19, 20), 1);           // 0, inverted
    EXPECT_EQ(m.Get(20, 19), 1);           // 1
    EXPECT_EQ(m.Get(19, 19), 1);           // 1
    // The next column pair runs downwards from the first free row, 9 (odd: not inverted).
    EXPECT_EQ(m.Get(18, 9), 0);
    // This is bit 26: the first column pair takes 24 bits over rows 9 to 20, and row 9 of this
    // pair takes two more.
    EXPECT_EQ(m.Get(18, 10), 1);  // a 0, inverted
}

}  // namespace
