#pragma once
// Computes the error-correction codewords of one block: the remainder of the block's data
// polynomial, shifted up by the number of error-correction codewords, divided by the generator
// polynomial (x + a^0)(x + a^1)...(x + a^(n-1)).

#include <cstdint>
#include <vector>

#include "GenericGF.h"
#include "QRArrays.h"

class TReedSolomonEncoder {
public:
    explicit TReedSolomonEncoder(TGenericGF& field);

    // Grows the cache one degree at a time up to degree; the field owns the polynomials.
    TGenericGFPoly* GeneratorOfDegree(int32_t degree);
    // toEncode holds the data codewords followed by ecBytes places, which receive the
    // error-correction codewords. Nothing changes for ecBytes <= 0 or when no data is left.
    void Encode(TIntegerArray& toEncode, int32_t ecBytes);

    // Entry d is the generator of degree d.
    const std::vector<TGenericGFPoly*>& GeneratorCache() const { return generatorCache_; }

private:
    TGenericGF& field_;
    std::vector<TGenericGFPoly*> generatorCache_;
};
