/*
 * Does arithmetic in a finite field, and on polynomials over it, through exponent and logarithm
 * tables: a product becomes a sum of logarithms, and addition is XOR. Coefficients run from the
 * highest degree down. Results pass through NewPolynomial, which normalizes them and stores them
 * in the field, so the returned pointers are valid no longer than the field. Operands from another
 * field are refused with null or an empty result. The tables must exist before they are read;
 * Inverse, MakeMonomial and Zero request them through EnsureTables.
 */
#include "GenericGF.h"

#include <algorithm>

namespace {

// (a + b) mod order for two logarithms below order. The inner loops keep order and the table
// in locals: read through the field, they would be reloaded after every store to the result.
inline size_t AddLogs(int32_t a, int32_t b, int32_t order) {
    // The sum is below twice the order, so one subtraction replaces a division: with order 255,
    // 200 + 100 gives 45.
    const int32_t sum = a + b;
    return static_cast<size_t>(sum >= order ? sum - order : sum);
}

}  // namespace

TGenericGF::TGenericGF(int32_t primitive, int32_t size, int32_t generatorBase)
    : primitive_(primitive), size_(size), generatorBase_(generatorBase) {}

TGenericGF::~TGenericGF() = default;

std::unique_ptr<TGenericGF> TGenericGF::NewQRField() {
    return std::make_unique<TGenericGF>(285, 256, 0);
}

void TGenericGF::BuildTables() {
    const auto n = static_cast<size_t>(size_);
    ExpTable.assign(n, 0);
    LogTable.assign(n, 0);
    int32_t x = 1;
    for (size_t i = 0; i < n; ++i) {
        ExpTable[i] = x;
        x <<= 1;
        // Doubling past the field's size is reduced by XOR with the primitive: in the QR field 128
        // doubles to 256, and 256 ^ 285 = 29.
        if (x >= size_) x = (x ^ primitive_) & (size_ - 1);
    }
    // The last exponent is left out: in the QR field ExpTable[255] is 1 again and would overwrite
    // the logarithm 0 of 1 with 255. LogTable[0] stays 0 but is no logarithm, so zero must be
    // handled before a lookup.
    for (size_t i = 0; i + 1 < n; ++i)
        LogTable[static_cast<size_t>(ExpTable[i])] = static_cast<int32_t>(i);
    tablesReady_ = true;  // before the zero polynomial: its construction reads no table
    zero_ = NewPolynomial(TIntegerArray{0});
}

int32_t TGenericGF::Inverse(int32_t a) {
    EnsureTables();
    if (a == 0) return 0;
    // In the QR field the inverse of 2 is ExpTable[254] = 142. For a = 1 the index is 255, so the
    // table needs its last, repeated entry.
    return ExpTable[static_cast<size_t>(size_ - LogTable[static_cast<size_t>(a)] - 1)];
}

TGenericGFPoly* TGenericGF::MakeMonomial(int32_t degree, int32_t coefficient) {
    EnsureTables();
    if (degree < 0) return nullptr;
    if (coefficient == 0) return zero_;
    TIntegerArray coefficients(static_cast<size_t>(degree) + 1, 0);
    coefficients[0] = coefficient;
    return NewPolynomial(std::move(coefficients));
}

TGenericGFPoly* TGenericGF::Zero() {
    EnsureTables();
    return zero_;
}

// Strips leading zeros, so {0, 0, 5, 1} becomes {5, 1} and a list of zeros becomes {0}. Divide
// depends on this, because it inverts the first coefficient of the divisor.
TGenericGFPoly* TGenericGF::NewPolynomial(TIntegerArray coefficients) {
    if (coefficients.size() > 1 && coefficients[0] == 0) {
        const auto firstNonZero = std::find_if(coefficients.begin(), coefficients.end(),
                                               [](int32_t c) { return c != 0; });
        if (firstNonZero == coefficients.end()) {
            coefficients.assign(1, 0);
        } else {
            coefficients.erase(coefficients.begin(), firstNonZero);
        }
    }
    return &polynomials_.emplace_back(TGenericGFPoly::TKey(), *this, std::move(coefficients));
}

TGenericGFPoly::TGenericGFPoly(TKey, TGenericGF& field, TIntegerArray coefficients)
    : field_(&field), coefficients_(std::move(coefficients)) {}

// Also serves as subtraction, since XOR is its own inverse. With a zero operand the other one
// itself is returned, not a copy.
TGenericGFPoly* TGenericGFPoly::Sum(TGenericGFPoly* other) {
    if (other == nullptr || other->field_ != field_) return nullptr;
    if (IsZero()) return other;
    if (other->IsZero()) return this;
    const TIntegerArray* shorter = &coefficients_;
    const TIntegerArray* longer = &other->coefficients_;
    if (shorter->size() > longer->size()) std::swap(shorter, longer);
    TIntegerArray sum(*longer);
    const size_t difference = longer->size() - shorter->size();
    // The lists are aligned at their ends, where the constant terms are: with sizes 4 and 2 the
    // shorter one starts at index 2. Leading terms that cancel are stripped by NewPolynomial.
    for (size_t i = difference; i < longer->size(); ++i) sum[i] ^= (*shorter)[i - difference];
    return field_->NewPolynomial(std::move(sum));
}

TGenericGFPoly* TGenericGFPoly::Multiply(TGenericGFPoly* other) {
    if (other == nullptr || other->field_ != field_) return nullptr;
    if (IsZero() || other->IsZero()) return field_->Zero();
    const TIntegerArray& a = coefficients_;
    const TIntegerArray& b = other->coefficients_;
    const TIntegerArray& exp = field_->ExpTable;  // built by Zero() above
    const TIntegerArray& log = field_->LogTable;
    TIntegerArray product(a.size() + b.size() - 1, 0);
    // The generators multiply a long polynomial by a short one: the short one outside.
    TIntegerArray logA(a.size());
    // The -1 is needed because LogTable holds 0 for both 0 and 1.
    for (size_t i = 0; i < a.size(); ++i) logA[i] = a[i] == 0 ? -1 : log[static_cast<size_t>(a[i])];
    const int32_t order = field_->Size() - 1;
    const int32_t* expTable = exp.data();
    for (size_t j = 0; j < b.size(); ++j) {
        if (b[j] == 0) continue;
        const int32_t logB = log[static_cast<size_t>(b[j])];
        // The product of a[i] and b[j] belongs at index i + j, hence the shifted start.
        int32_t* out = product.data() + j;
        for (size_t i = 0; i < a.size(); ++i) {
            if (logA[i] < 0) continue;
            out[i] ^= expTable[AddLogs(logA[i], logB, order)];
        }
    }
    return field_->NewPolynomial(std::move(product));
}

TGenericGFPoly* TGenericGFPoly::MultiplyByTerm(int32_t degree, int32_t coefficient) {
    if (degree < 0) return nullptr;
    if (coefficient == 0) return field_->Zero();
    // The added places at the end stay 0 and raise the degree: {3, 1} times 2x^2 gives {6, 2, 0,
    // 0}.
    TIntegerArray product(coefficients_.size() + static_cast<size_t>(degree), 0);
    for (size_t i = 0; i < coefficients_.size(); ++i) {
        product[i] = field_->Multiply(coefficients_[i], coefficient);
    }
    return field_->NewPolynomial(std::move(product));
}

// Long division done in place on one work array (synthetic division): each step cancels the
// leading coefficient of the running remainder with a multiple of the divisor, exactly as
// subtracting divisor x scale x x^difference would, without building a polynomial per step.
TGenericGFPolyArray TGenericGFPoly::Divide(TGenericGFPoly* other) {
    if (other == nullptr || other->field_ != field_ || other->IsZero()) return {};
    const TIntegerArray& divisor = other->coefficients_;
    const size_t n = coefficients_.size();
    const size_t m = divisor.size();
    // The quotient comes first and the remainder second; here the remainder is this polynomial
    // itself, not a copy.
    if (IsZero() || n < m) return {field_->Zero(), this};

    const int32_t inverse = field_->Inverse(divisor[0]);  // also builds the tables
    const TIntegerArray& exp = field_->ExpTable;
    const TIntegerArray& log = field_->LogTable;
    // The divisor's logarithms, -1 for its zero coefficients.
    TIntegerArray divisorLog(m);
    for (size_t j = 0; j < m; ++j)
        divisorLog[j] = divisor[j] == 0 ? -1 : log[static_cast<size_t>(divisor[j])];
    TIntegerArray work(coefficients_);
    TIntegerArray quotient(n - m + 1, 0);
    const int32_t order = field_->Size() - 1;
    const int32_t* expTable = exp.data();
    for (size_t i = 0; i + m <= n; ++i) {
        const int32_t lead = work[i];
        if (lead == 0) continue;
        // The logarithm of lead divided by the divisor's first coefficient, the factor that makes
        // the leading terms cancel.
        const int32_t scaleLog =
            field_->LogSum(log[static_cast<size_t>(lead)], log[static_cast<size_t>(inverse)]);
        quotient[i] = exp[static_cast<size_t>(scaleLog)];
        work[i] = 0;
        int32_t* out = work.data() + i;
        // Starts at 1 because work[i] has already been cleared. Dividing {1, 0, 0} by {1, 1}, the
        // first step turns work into {0, 1, 0} and the second into {0, 0, 1}: quotient {1, 1},
        // remainder {1}.
        for (size_t j = 1; j < m; ++j) {
            if (divisorLog[j] < 0) continue;
            out[j] ^= expTable[AddLogs(divisorLog[j], scaleLog, order)];
        }
    }
    TIntegerArray remainder(work.end() - static_cast<std::ptrdiff_t>(m - 1), work.end());
    // A constant divisor (m = 1) leaves no remainder places, but the zero polynomial is held as a
    // single 0.
    if (remainder.empty()) remainder.push_back(0);
    return {field_->NewPolynomial(std::move(quotient)),
            field_->NewPolynomial(std::move(remainder))};
}
