/*
 * Checks the arithmetic under the error correction from the bottom up: field elements, polynomials
 * over the field, then the Reed-Solomon encoder built on both. Coefficients are listed highest
 * power first throughout. Expected results come from small hand calculations, from a plain
 * division written here, and from the defining property that a codeword is zero at the generator's
 * roots, which Evaluate tests. A polynomial belongs to the field that made it; operations across
 * two fields give null or an empty result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "GenericGF.h"
#include "ReedSolomonEncoder.h"
#include "Version.h"

namespace {

// p(x) at x = a, Horner's rule with the field's arithmetic.
int32_t Evaluate(TGenericGF& field, const TIntegerArray& highestFirst, int32_t a) {
    int32_t value = 0;
    // Adding is XOR. For {1, 3, 2} at a = 2 the value goes 1, then 2 ^ 3 = 1, then 2 ^ 2 = 0, so 2
    // is a root.
    for (int32_t c : highestFirst) value = field.Multiply(value, a) ^ c;
    return value;
}

TEST(GenericGF, TablesArePowersOfAlphaBuiltOnFirstUse) {
    const auto field = TGenericGF::NewQRField();
    EXPECT_EQ(field->Size(), 256);
    EXPECT_EQ(field->Primitive(), 285);
    EXPECT_EQ(field->GeneratorBase(), 0);
    // Has to stand before the first Exp, which builds the tables; the getters above must not.
    EXPECT_FALSE(field->TablesReady());
    EXPECT_EQ(field->Exp(0), 1);
    EXPECT_TRUE(field->TablesReady());
    EXPECT_EQ(field->Exp(1), 2);
    // Doubling 128 gives 256, and 256 ^ 285 = 29 = 0x1D brings it back below 256.
    EXPECT_EQ(field->Exp(8), 0x1D);  // x^8 = x^4 + x^3 + x^2 + 1
    EXPECT_EQ(field->ExpTable[255], field->ExpTable[0]);
    EXPECT_EQ(field->Inverse(1), 1);
    // Zero has no inverse; the result 0 is a convention that callers must not take for one.
    EXPECT_EQ(field->Inverse(0), 0);
    EXPECT_EQ(field->Multiply(0, 7), 0);
    EXPECT_EQ(field->Multiply(7, 0), 0);
    EXPECT_EQ(TGenericGF::Sum(0x53, 0xCA), 0x99);
    std::vector<bool> seen(256, false);
    for (int32_t a = 1; a < 256; ++a) {
        EXPECT_EQ(field->Multiply(a, field->Inverse(a)), 1) << a;
        EXPECT_EQ(field->Exp(field->Log(a)), a) << a;
        // a - 1 runs over the exponents 0 to 254; if each gives a different element, all 255
        // non-zero places are marked.
        seen[static_cast<size_t>(field->Exp(a - 1))] = true;
    }
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 255);  // alpha generates the field
}

TEST(GenericGFPoly, ConstructionStripsLeadingZeros) {
    const auto field = TGenericGF::NewQRField();
    // Degrees count from the right: the 3 is the constant term, the 5 belongs to x^2.
    TGenericGFPoly* p = field->NewPolynomial({0, 0, 5, 0, 3});
    EXPECT_EQ(p->Coefficients(), (TIntegerArray{5, 0, 3}));
    EXPECT_EQ(p->Degree(), 2);
    EXPECT_EQ(p->Coefficient(0), 3);
    EXPECT_EQ(p->Coefficient(2), 5);
    EXPECT_FALSE(p->IsZero());
    TGenericGFPoly* zero = field->NewPolynomial({0, 0, 0});
    // Stripping leaves one zero, so the coefficient list is not empty and the degree is 0.
    EXPECT_EQ(zero->Coefficients(), (TIntegerArray{0}));
    EXPECT_TRUE(zero->IsZero());
    EXPECT_EQ(zero->Degree(), 0);
    EXPECT_TRUE(field->Zero()->IsZero());
}

TEST(GenericGFPoly, SumMultiplyAndMonomials) {
    const auto field = TGenericGF::NewQRField();
    const auto other = TGenericGF::NewQRField();
    TGenericGFPoly* a = field->NewPolynomial({1, 2, 3});
    TGenericGFPoly* b = field->NewPolynomial({7, 3});
    // The shorter operand is aligned at the constant term: 1, 2 ^ 7 = 5, 3 ^ 3 = 0.
    EXPECT_EQ(a->Sum(b)->Coefficients(), (TIntegerArray{1, 7 ^ 2, 0}));
    EXPECT_EQ(b->Sum(a)->Coefficients(), (TIntegerArray{1, 7 ^ 2, 0}));
    // Compares pointers: adding zero hands back the other operand itself, not an equal copy.
    EXPECT_EQ(a->Sum(field->Zero()), a);
    EXPECT_EQ(field->Zero()->Sum(b), b);
    EXPECT_EQ(a->Sum(a)->Coefficients(), (TIntegerArray{0}));  // x + x = 0, normalised
    EXPECT_EQ(a->Sum(nullptr), nullptr);
    EXPECT_EQ(a->Sum(other->NewPolynomial({1})), nullptr);

    // (x + 1)(x + 2) = x^2 + 3x + 2
    TGenericGFPoly* product = field->NewPolynomial({1, 1})->Multiply(field->NewPolynomial({1, 2}));
    EXPECT_EQ(product->Coefficients(), (TIntegerArray{1, 3, 2}));
    EXPECT_TRUE(a->Multiply(field->Zero())->IsZero());
    EXPECT_EQ(a->Multiply(other->NewPolynomial({1})), nullptr);

    // The arguments are power and factor: (7x + 3) times 2x^2 is 14x^3 + 6x^2.
    EXPECT_EQ(b->MultiplyByTerm(2, 2)->Coefficients(), (TIntegerArray{14, 6, 0, 0}));
    EXPECT_TRUE(b->MultiplyByTerm(2, 0)->IsZero());
    EXPECT_EQ(b->MultiplyByTerm(-1, 2), nullptr);

    EXPECT_EQ(field->MakeMonomial(2, 5)->Coefficients(), (TIntegerArray{5, 0, 0}));
    EXPECT_EQ(field->MakeMonomial(3, 0), field->Zero());
    EXPECT_EQ(field->MakeMonomial(-1, 5), nullptr);
}

// Long division by repeated subtraction of scaled divisors, one polynomial per step.
TGenericGFPolyArray ReferenceDivide(TGenericGF& field, TGenericGFPoly* dividend,
                                    TGenericGFPoly* divisor) {
    TGenericGFPoly* quotient = field.Zero();
    TGenericGFPoly* remainder = dividend;
    // Multiplying by the inverse replaces a division in each step; the divisor must not be zero.
    const int32_t inverse = field.Inverse(divisor->Coefficient(divisor->Degree()));
    // The zero polynomial has degree 0, so without the IsZero check a constant divisor would keep
    // the loop going for ever.
    while (remainder->Degree() >= divisor->Degree() && !remainder->IsZero()) {
        const int32_t difference = remainder->Degree() - divisor->Degree();
        const int32_t scale = field.Multiply(remainder->Coefficient(remainder->Degree()), inverse);
        quotient = quotient->Sum(field.MakeMonomial(difference, scale));
        // Subtraction is the same XOR as addition. The scaled divisor has the remainder's leading
        // coefficient, so that term cancels.
        remainder = remainder->Sum(divisor->MultiplyByTerm(difference, scale));
    }
    return {quotient, remainder};
}

TEST(GenericGFPoly, DivideGivesQuotientAndRemainder) {
    const auto field = TGenericGF::NewQRField();
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        TIntegerArray a(1 + random() % 40), b(1 + random() % 12);
        // Each third trial draws from 0 to 2, which gives many zeros, inside and at the front of
        // the dividend.
        for (int32_t& c : a) c = static_cast<int32_t>(random() % (trial % 3 == 0 ? 3 : 256));
        for (int32_t& c : b) c = static_cast<int32_t>(random() % 256);
        // A non-zero lead keeps the divisor from being zero and fixes its degree.
        b[0] = 1 + static_cast<int32_t>(random() % 255);
        TGenericGFPoly* dividend = field->NewPolynomial(a);
        TGenericGFPoly* divisor = field->NewPolynomial(b);
        const TGenericGFPolyArray result = dividend->Divide(divisor);
        ASSERT_EQ(result.size(), 2u);
        const TGenericGFPolyArray expected = ReferenceDivide(*field, dividend, divisor);
        EXPECT_EQ(result[0]->Coefficients(), expected[0]->Coefficients()) << trial;
        EXPECT_EQ(result[1]->Coefficients(), expected[1]->Coefficients()) << trial;
        // dividend = quotient x divisor + remainder
        EXPECT_EQ(result[0]->Multiply(divisor)->Sum(result[1])->Coefficients(),
                  dividend->Coefficients());
    }
    const auto other = TGenericGF::NewQRField();
    TGenericGFPoly* a = field->NewPolynomial({1, 2, 3});
    // Failure is an empty array, so callers must check the size before reading quotient and
    // remainder.
    EXPECT_TRUE(a->Divide(field->Zero()).empty());
    EXPECT_TRUE(a->Divide(other->NewPolynomial({1})).empty());
    EXPECT_TRUE(a->Divide(nullptr).empty());
}

TEST(ReedSolomonEncoder, GeneratorsHaveTheConsecutiveRootsAndAreCached) {
    const auto field = TGenericGF::NewQRField();
    TReedSolomonEncoder encoder(*field);
    EXPECT_EQ(encoder.GeneratorOfDegree(0)->Coefficients(), (TIntegerArray{1}));
    TGenericGFPoly* g7 = encoder.GeneratorOfDegree(7);
    // The cache is indexed by degree and holds the steps up to it: degrees 0 to 7 make eight
    // entries.
    EXPECT_EQ(encoder.GeneratorCache().size(), 8u);
    // The standard's generator of degree 7: exponents 0, 87, 229, 146, 149, 238, 102, 21.
    TIntegerArray expected;
    for (int32_t e : {0, 87, 229, 146, 149, 238, 102, 21}) expected.push_back(field->Exp(e));
    EXPECT_EQ(g7->Coefficients(), expected);
    encoder.GeneratorOfDegree(10);
    EXPECT_EQ(encoder.GeneratorCache().size(), 11u);
    EXPECT_EQ(encoder.GeneratorCache()[7], g7);  // grown, not rebuilt
    // Asking again for a cached degree must make no new polynomials.
    const size_t polynomials = field->PolynomialCount();
    encoder.GeneratorOfDegree(7);
    EXPECT_EQ(field->PolynomialCount(), polynomials);
    for (int32_t degree = 1; degree <= 30; ++degree) {
        const TIntegerArray& g = encoder.GeneratorOfDegree(degree)->Coefficients();
        ASSERT_EQ(static_cast<int32_t>(g.size()), degree + 1);
        // The roots are the consecutive powers from alpha^0; the next power, checked below, must
        // not be one.
        for (int32_t i = 0; i < degree; ++i) EXPECT_EQ(Evaluate(*field, g, field->Exp(i)), 0);
        EXPECT_NE(Evaluate(*field, g, field->Exp(degree)), 0);
    }
}

// The data followed by ecBytes places; the places start as 0xFF, so that every one of them
// must be written.
TIntegerArray EncodeBlock(TIntegerArray data, int32_t ecBytes) {
    // A negative count converted to size_t would wrap, so it adds no places.
    data.resize(data.size() + static_cast<size_t>(std::max(ecBytes, 0)), 0xFF);
    const auto field = TGenericGF::NewQRField();
    TReedSolomonEncoder encoder(*field);
    encoder.Encode(data, ecBytes);
    return data;
}

TEST(ReedSolomonEncoder, StandardExampleBlock) {
    const TIntegerArray data = {32, 91, 11,  120, 209, 114, 220, 77,
                                67, 64, 236, 17,  236, 17,  236, 17};
    const TIntegerArray block = EncodeBlock(data, 10);
    EXPECT_EQ(TIntegerArray(block.begin() + 16, block.end()),
              (TIntegerArray{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
    EXPECT_EQ(TIntegerArray(block.begin(), block.begin() + 16), data);
}

TEST(ReedSolomonEncoder, EdgeCases) {
    // Zero data gives zero check values, so the 0xFF fillers must all be gone.
    EXPECT_EQ(EncodeBlock({0, 0, 0, 0}, 5), TIntegerArray(9, 0));
    // Leading zeros add nothing to the polynomial, so both blocks need the same check values.
    const TIntegerArray padded = EncodeBlock({0, 0, 5}, 6);
    const TIntegerArray plain = EncodeBlock({5}, 6);
    EXPECT_EQ(TIntegerArray(padded.end() - 6, padded.end()),
              TIntegerArray(plain.end() - 6, plain.end()));
    // A remainder of lower degree: its missing leading coefficient is written as a zero over
    // whatever the place held before.
    const auto field0 = TGenericGF::NewQRField();
    bool found = false;
    for (int32_t a = 1; a < 256 && !found; ++a) {
        for (int32_t b = 0; b < 256 && !found; ++b) {
            // Searches for two data values whose first check value is zero, which happens when the
            // remainder has degree 1 or less.
            const TIntegerArray block = EncodeBlock({a, b}, 3);
            if (block[2] != 0) continue;
            found = true;
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Evaluate(*field0, block, field0->Exp(i)), 0);
        }
    }
    EXPECT_TRUE(found);

    const auto field = TGenericGF::NewQRField();
    TReedSolomonEncoder encoder(*field);
    const TIntegerArray unchanged = {1, 2, 3, 9, 9};
    // With 0 or -1 nothing is asked for; with 5 or 6 the five places leave no room for data. The
    // block stays as it is.
    for (int32_t ecBytes : {0, -1, 5, 6}) {
        TIntegerArray block = unchanged;
        encoder.Encode(block, ecBytes);
        EXPECT_EQ(block, unchanged) << ecBytes;
    }
}

// Every block size of every version and level yields a codeword: the whole block, as a
// polynomial, vanishes at the generator's roots alpha^0 .. alpha^(ec - 1).
TEST(ReedSolomonEncoder, EveryBlockSizeGivesCodewords) {
    std::mt19937 random(11);
    const auto field = TGenericGF::NewQRField();
    for (int32_t number = 1; number <= 40; ++number) {
        const auto version = TVersion::LookupVersion(number);
        for (uint8_t ordinal = 0; ordinal < 4; ++ordinal) {
            TErrorCorrectionLevel level;
            level.SetOrdinal(ordinal);
            const TECBlocks& blocks = version->BlocksForLevel(level);
            for (const TECB& group : blocks.ECBlocks()) {
                TIntegerArray data(static_cast<size_t>(group.DataCodewords));
                for (int32_t& c : data) c = static_cast<int32_t>(random() % 256);
                const TIntegerArray block = EncodeBlock(data, blocks.ECCodewordsPerBlock());
                for (int32_t i = 0; i < blocks.ECCodewordsPerBlock(); ++i) {
                    ASSERT_EQ(Evaluate(*field, block, field->Exp(i)), 0)
                        << "version " << number << " level " << int{ordinal};
                }
            }
        }
    }
}

}  // namespace
