#include "BlockCodewords.h"

#include <algorithm>
#include <array>

#include "GenericGF.h"
#include "ReedSolomonEncoder.h"

namespace block_codewords {
namespace {

struct TTables {
    // Exp[i] = alpha^(i mod 255): two logarithms add up to an index without a reduction.
    std::array<uint8_t, 2 * 255> Exp;
    std::array<int16_t, 256> Log;  // Log[0] is never read
    // Generator[n][i]: the logarithm of the coefficient of x^(n - 1 - i) of the generator of
    // degree n, whose x^n coefficient is 1; -1 for a zero coefficient.
    std::array<std::array<int16_t, kMaxECCodewords>, kMaxECCodewords + 1> Generator;
};

// Copied from a field and a Reed-Solomon encoder made as for any block, so that the tables
// are the ones the encoder would use.
TTables MakeTables() {
    TTables t{};
    const auto field = TGenericGF::NewQRField();
    TReedSolomonEncoder encoder(*field);
    for (size_t i = 0; i < t.Exp.size(); ++i) {
        t.Exp[i] = static_cast<uint8_t>(field->Exp(static_cast<int32_t>(i % 255)));
    }
    for (size_t a = 1; a < t.Log.size(); ++a) {
        t.Log[a] = static_cast<int16_t>(field->Log(static_cast<int32_t>(a)));
    }
    for (int32_t n = 1; n <= kMaxECCodewords; ++n) {
        const TIntegerArray& g = encoder.GeneratorOfDegree(n)->Coefficients();  // g[0] is 1
        for (int32_t i = 0; i < n; ++i) {
            const int32_t c = g[static_cast<size_t>(i) + 1];
            t.Generator[static_cast<size_t>(n)][static_cast<size_t>(i)] =
                static_cast<int16_t>(c == 0 ? -1 : t.Log[static_cast<size_t>(c)]);
        }
    }
    return t;
}

const TTables& Tables() {
    static const TTables tables = MakeTables();
    return tables;
}

}  // namespace

void Compute(const uint8_t* data, size_t numData, int32_t numEC, uint8_t* ec) {
    const TTables& t = Tables();
    const int16_t* generator = t.Generator[static_cast<size_t>(numEC)].data();
    const auto n = static_cast<size_t>(numEC);
    // Long division, one data codeword at a time: ec holds the running remainder; each step
    // shifts it up by one degree and cancels the new leading term with a multiple of the
    // generator.
    std::array<uint8_t, kMaxECCodewords> remainder{};
    for (size_t k = 0; k < numData; ++k) {
        const uint8_t lead = data[k] ^ remainder[0];
        std::copy(remainder.begin() + 1, remainder.begin() + static_cast<std::ptrdiff_t>(n),
                  remainder.begin());
        remainder[n - 1] = 0;
        if (lead == 0) continue;
        const int32_t leadLog = t.Log[lead];
        for (size_t i = 0; i < n; ++i) {
            if (generator[i] >= 0)
                remainder[i] ^= t.Exp[static_cast<size_t>(generator[i] + leadLog)];
        }
    }
    std::copy(remainder.begin(), remainder.begin() + static_cast<std::ptrdiff_t>(n), ec);
}

}  // namespace block_codewords
