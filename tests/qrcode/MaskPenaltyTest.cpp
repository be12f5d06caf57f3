#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Encoder.h"
#include "ReferenceEncoder.h"
#include "SymbolTables.h"

namespace {

// A matrix from rows of '0' and '1'.
TByteMatrix FromRows(const std::vector<std::string>& rows) {
    TByteMatrix m(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            m.SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x] == '1' ? 1 : 0);
    return m;
}

TByteMatrix RandomMatrix(int32_t width, int32_t height, std::mt19937& random,
                         uint32_t darkPercent = 50) {
    TByteMatrix m(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) m.SetValue(x, y, random() % 100 < darkPercent ? 1 : 0);
    return m;
}

TEST(MaskPenalty, RunsOfFiveAndMore) {
    EXPECT_EQ(TEncoder::RunPenalty(FromRows({std::string(21, '0')})), 19);
    EXPECT_EQ(TEncoder::RunPenalty(FromRows({"100000111110"})), 6);
    EXPECT_EQ(TEncoder::RunPenalty(FromRows({"100001"})), 0);
    // Four columns of six equal modules, 3 + 1 each.
    EXPECT_EQ(TEncoder::RunPenalty(FromRows({"0101", "0101", "0101", "0101", "0101", "0101"})), 16);
    // A run does not continue from one row into the next.
    EXPECT_EQ(TEncoder::RunPenalty(FromRows({"101", "111", "101"})), 0);
}

TEST(MaskPenalty, BlocksOfOneColour) {
    EXPECT_EQ(TEncoder::BlockPenalty(FromRows({"111", "111", "111"})), 12);
    EXPECT_EQ(TEncoder::BlockPenalty(FromRows({"0000", "0000"})), 9);
    EXPECT_EQ(TEncoder::BlockPenalty(FromRows({"10", "01"})), 0);
    EXPECT_EQ(TEncoder::BlockPenalty(FromRows({"110", "111"})), 3);
}

TEST(MaskPenalty, FinderLikePatterns) {
    struct TCase {
        std::string Row;
        int32_t Penalty;
    };
    const TCase cases[] = {
        {"10111010000", 40},            // light after
        {"10111010001", 0},             // only three light after, nothing before
        {"00001011101", 40},            // at the end, light before
        {"0001011101", 0},              // at the end, only three light before
        {"000010111010000", 40},        // light on both sides: once
        {"101110100001011101", 80},     // two patterns, four light modules between
        {"1011101", 0},                 // the border outside does not count as light
        {"1100111111001100000000", 0},  // the pattern at twice the module width
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TEncoder::FinderLikePenalty(FromRows({c.Row})), c.Penalty) << c.Row;
        // The same as a column.
        std::vector<std::string> column;
        for (char ch : c.Row) column.push_back(std::string(1, ch));
        EXPECT_EQ(TEncoder::FinderLikePenalty(FromRows(column)), c.Penalty) << c.Row;
    }
}

TEST(MaskPenalty, DarkBalanceIsZeroOrOne) {
    const auto withDark = [](int32_t dark, int32_t total) {
        TByteMatrix m(total, 1);
        for (int32_t x = 0; x < dark; ++x) m.SetValue(x, 0, 1);
        return TEncoder::DarkBalancePenalty(m);
    };
    EXPECT_EQ(withDark(0, 100), 1);
    EXPECT_EQ(withDark(24, 100), 1);
    EXPECT_EQ(withDark(25, 100), 0);  // exactly 0.5: halves go to the even neighbour
    EXPECT_EQ(withDark(50, 100), 0);
    EXPECT_EQ(withDark(75, 100), 0);
    EXPECT_EQ(withDark(76, 100), 1);
    EXPECT_EQ(withDark(100, 100), 1);
    EXPECT_EQ(withDark(110, 177), 0);
}

// The rules on random matrices of every width class (one, two and three 64-bit words per
// line, and their boundaries), square and not.
TEST(MaskPenalty, RulesAgreeWithTheirDefinitions) {
    std::mt19937 random(3);
    const std::pair<int32_t, int32_t> sizes[] = {
        {21, 21},   {25, 25},   {57, 57},   {63, 64}, {64, 64}, {65, 65}, {101, 101},
        {127, 128}, {128, 129}, {177, 177}, {21, 33}, {70, 9},  {1, 1},   {7, 1}};
    for (auto [w, h] : sizes) {
        for (uint32_t dark : {50u, 20u, 85u, 3u}) {
            const TByteMatrix m = RandomMatrix(w, h, random, dark);
            EXPECT_EQ(TEncoder::RunPenalty(m), reference::RunPenalty(m)) << w << "x" << h;
            EXPECT_EQ(TEncoder::BlockPenalty(m), reference::BlockPenalty(m)) << w << "x" << h;
            EXPECT_EQ(TEncoder::FinderLikePenalty(m), reference::FinderLikePenalty(m))
                << w << "x" << h;
            EXPECT_EQ(TEncoder::DarkBalancePenalty(m), reference::DarkBalancePenalty(m))
                << w << "x" << h;
            EXPECT_EQ(TEncoder::MaskPenalty(m), reference::MaskPenalty(m)) << w << "x" << h;
        }
    }
}

// The choice over real symbols: build each mask in full, cell by cell, score it by the
// definitions, keep the first lowest. Ties are frequent on small symbols, so the tie rule is
// exercised.
TEST(MaskPenalty, SelectMaskChoosesTheFirstLowestPenalty) {
    std::mt19937 random(5);
    int32_t ties = 0;
    for (int32_t trial = 0; trial < 120; ++trial) {
        const int32_t version = trial < 80 ? 1 + trial % 4 : trial - 79;  // then every version
        const int32_t size = 4 * version + 17;
        TErrorCorrectionLevel level;
        level.SetOrdinal(static_cast<uint8_t>(trial % 4));
        TBitArray bits;
        for (int32_t i = 0; i < 8 * symbol_tables::kTotalCodewords[version - 1]; ++i) {
            bits.AppendBit(trial % 3 == 0 ? i % 7 == 0 : (random() & 1u) != 0);
        }
        int32_t best = -1, bestPenalty = 0, lowestCount = 0;
        TByteMatrix last(size, size);
        for (int32_t mask = 0; mask < 8; ++mask) {
            reference::BuildMatrix(bits, level, version, mask, last);
            const int32_t penalty = reference::MaskPenalty(last);
            if (best < 0 || penalty < bestPenalty) {
                best = mask;
                bestPenalty = penalty;
                lowestCount = 1;
            } else if (penalty == bestPenalty) {
                ++lowestCount;
            }
        }
        ties += lowestCount > 1;
        TByteMatrix scratch(size, size);
        EXPECT_EQ(TEncoder::SelectMask(bits, level, version, scratch), best) << "trial " << trial;
        EXPECT_EQ(scratch.GetArray(), last.GetArray()) << "the scratch matrix holds mask 7";
    }
    EXPECT_GT(ties, 0);
}

}  // namespace
