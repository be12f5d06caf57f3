/*
 * Checks a growing bit array that keeps its bits in 32-bit words and gives them back in the order
 * they were appended. Most expectations are strings of '0' and '1': one helper builds an array
 * from such a string and another reads it back through Get, so they do not depend on the layout
 * inside a word. The tests cover appending, growth, export to bytes and XOR, with sizes chosen
 * around byte and word boundaries.
 */
#include <gtest/gtest.h>

#include <string>

#include "BitArray.h"

namespace {

std::string BitsOf(const TBitArray& bits) {
    std::string s;
    for (int32_t i = 0; i < bits.Size(); ++i) s += bits.Get(i) ? '1' : '0';
    return s;
}

TBitArray FromString(const std::string& s) {
    TBitArray bits;
    for (char c : s) bits.AppendBit(c == '1');
    return bits;
}

TEST(BitArray, NewArrayIsEmptyWithOneWord) {
    TBitArray bits;
    EXPECT_EQ(bits.Size(), 0);
    EXPECT_EQ(bits.SizeInBytes(), 0);
    ASSERT_EQ(bits.Bits.size(), 1u);
    EXPECT_EQ(bits.Bits[0], 0);
}

TEST(BitArray, SizeInBytesRoundsUp) {
    TBitArray bits;
    // The expected size after 1 to 9 bits: a partly filled byte counts whole, so the ninth bit
    // makes it 2.
    const int32_t expected[] = {1, 1, 1, 1, 1, 1, 1, 1, 2};
    for (int32_t n : expected) {
        bits.AppendBit(true);
        EXPECT_EQ(bits.SizeInBytes(), n) << "after " << bits.Size() << " bits";
    }
}

struct AppendCase {
    uint32_t value;
    int32_t numBits;
    std::string expected;
};

class AppendBitsTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendBitsTest, AppendsLowBitsMostSignificantFirst) {
    const AppendCase& c = GetParam();
    TBitArray bits;
    bits.AppendBits(c.value, c.numBits);
    EXPECT_EQ(BitsOf(bits), c.expected);
}

// Widths 1 to 32 are valid. A width of 0, -1 or 33 appends nothing and raises no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendBitsTest,
    ::testing::Values(AppendCase{5, 3, "101"}, AppendCase{5, 5, "00101"},
                      AppendCase{0xFFu, 4, "1111"},  // only the low bits count
                      AppendCase{0xFFFFFFFFu, 32, std::string(32, '1')},
                      AppendCase{0x80000001u, 32, "1" + std::string(30, '0') + "1"},
                      AppendCase{7, 0, ""}, AppendCase{7, -1, ""}, AppendCase{7, 33, ""}));

TEST(BitArray, BitsBeyondSizeReadZeroAfterGrowth) {
    TBitArray bits;
    bits.AppendBits(0xFFFFFFFFu, 32);
    bits.AppendBit(true);  // the 33rd bit needs a second word
    ASSERT_EQ(bits.Size(), 33);
    ASSERT_GE(bits.Bits.size(), 2u);
    // Reads past Size() on purpose, up to the end of the allocated words, to show that growth
    // leaves no stray ones there.
    const int32_t capacity = static_cast<int32_t>(bits.Bits.size()) * 32;
    for (int32_t i = 0; i < 33; ++i) EXPECT_TRUE(bits.Get(i)) << i;
    for (int32_t i = 33; i < capacity; ++i) EXPECT_FALSE(bits.Get(i)) << i;
}

TEST(BitArray, EnsureCapacityKeepsWordsAndNeverShrinks) {
    TBitArray bits;
    bits.AppendBits(0xABCDu, 16);
    bits.EnsureCapacity(1000);
    EXPECT_GE(bits.Bits.size() * 32, 1000u);
    const size_t words = bits.Bits.size();
    // A smaller request must leave the word count as it was.
    bits.EnsureCapacity(10);
    EXPECT_EQ(bits.Bits.size(), words);
    EXPECT_EQ(BitsOf(bits), "1010101111001101");
    for (size_t w = 1; w < words; ++w) EXPECT_EQ(bits.Bits[w], 0);
}

TEST(BitArray, AppendBitArrayAppendsInOrderAcrossWords) {
    // With 30 bits in place, two of the five new ones fill the first word and three go into the
    // next.
    TBitArray a = FromString(std::string(30, '0'));
    const TBitArray b = FromString("11010");
    a.AppendBitArray(b);
    EXPECT_EQ(BitsOf(a), std::string(30, '0') + "11010");
    EXPECT_EQ(BitsOf(b), "11010");
}

TEST(BitArray, ToBytesReadsStreamOrderFromAnyOffset) {
    const TBitArray bits = FromString("101000001");
    TByteArray out(3, 0x55);
    // The nine bits split into 10100000 and a lone 1 filled up with zeros, giving 0xA0 and 0x80.
    // Writing starts at index 1, so out[0] keeps its 0x55.
    bits.ToBytes(0, out, 1, 2);
    EXPECT_EQ(out, (TByteArray{0x55, 0xA0, 0x80}));
    TByteArray one(1, 0);
    // From bit 1 the next eight are 01000001, which is 0x41: the offset need not fall on a byte.
    bits.ToBytes(1, one, 0, 1);
    EXPECT_EQ(one[0], 0x41);
}

TEST(BitArray, XorBitsCombinesPairwiseOnlyWithEqualWordCounts) {
    TBitArray a = FromString("101010101010101");
    const TBitArray b = FromString("110011001100110");
    a.XorBits(b);
    EXPECT_EQ(BitsOf(a), "011001100110011");
    EXPECT_EQ(a.Size(), 15);

    TBitArray big;
    // Room for 33 words against the single word of c. XorBits then changes nothing, whichever of
    // the two arrays it is called on.
    big.EnsureCapacity(33 * 32);
    big.AppendBits(0xFFFFu, 16);
    TBitArray c = FromString("101010101010101");
    c.XorBits(big);
    EXPECT_EQ(BitsOf(c), "101010101010101");
    big.XorBits(c);
    EXPECT_EQ(BitsOf(big), std::string(16, '1'));
}

}  // namespace
