/*
 * Fills the tail of a codeword block with the remainder of a polynomial division. Generators are
 * built by degree on demand and kept, so later blocks with the same number of error-correction
 * codewords reuse them.
 */
#include "ReedSolomonEncoder.h"

#include <algorithm>

TReedSolomonEncoder::TReedSolomonEncoder(TGenericGF& field) : field_(field) {
    // The constant 1 is the generator of degree 0; it keeps index equal to degree and gives the
    // first product a starting point.
    generatorCache_.push_back(field_.NewPolynomial(TIntegerArray{1}));
}

TGenericGFPoly* TReedSolomonEncoder::GeneratorOfDegree(int32_t degree) {
    const auto count = static_cast<int32_t>(generatorCache_.size());
    if (degree >= count) {
        generatorCache_.reserve(static_cast<size_t>(degree) + 1);
        TGenericGFPoly* last = generatorCache_.back();
        for (int32_t d = count; d <= degree; ++d) {
            // The factor is x plus a power of the field's generator. Degree d takes exponent d - 1
            // plus the base, so with base 0 degree 1 uses exponent 0.
            TGenericGFPoly* factor =
                field_.NewPolynomial(TIntegerArray{1, field_.Exp(d - 1 + field_.GeneratorBase())});
            TGenericGFPoly* next = last->Multiply(factor);
            generatorCache_.push_back(next);
            last = next;
        }
    }
    return generatorCache_[static_cast<size_t>(degree)];
}

void TReedSolomonEncoder::Encode(TIntegerArray& toEncode, int32_t ecBytes) {
    if (ecBytes <= 0) return;
    const int32_t dataBytes = static_cast<int32_t>(toEncode.size()) - ecBytes;
    if (dataBytes <= 0) return;
    TGenericGFPoly* generator = GeneratorOfDegree(ecBytes);

    TGenericGFPoly* info =
        field_.NewPolynomial(TIntegerArray(toEncode.begin(), toEncode.begin() + dataBytes));
    // Multiplying by x^ecBytes leaves the low ecBytes coefficients free for the remainder.
    info = info->MultiplyByTerm(ecBytes, 1);
    const TIntegerArray& coefficients = info->Divide(generator)[1]->Coefficients();

    // A remainder of lower degree misses its leading coefficients: they are zeros.
    const auto numZero = static_cast<size_t>(ecBytes) - coefficients.size();
    const auto ecStart = toEncode.begin() + dataBytes;
    // With 10 places and 8 coefficients, two zeros come first. Without them the remainder would
    // sit too far left, and stale values would stay at the end.
    std::fill(ecStart, ecStart + static_cast<std::ptrdiff_t>(numZero), 0);
    std::copy(coefficients.begin(), coefficients.end(),
              ecStart + static_cast<std::ptrdiff_t>(numZero));
}
