#pragma once
// The finite field GF(256) of the QR error-correction code, and polynomials over it.
// Polynomials are created through their field, which owns every one of them and frees them all
// together when it is destroyed; they are never freed one by one.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "QRArrays.h"

class TGenericGFPoly;
using TGenericGFPolyArray = std::vector<TGenericGFPoly*>;

class TGenericGF {
public:
    TGenericGF(int32_t primitive, int32_t size, int32_t generatorBase);
    ~TGenericGF();
    TGenericGF(const TGenericGF&) = delete;
    TGenericGF& operator=(const TGenericGF&) = delete;

    // x^8 + x^4 + x^3 + x^2 + 1 over 256 elements, first generator root alpha^0.
    static std::unique_ptr<TGenericGF> NewQRField();

    static int32_t Sum(int32_t a, int32_t b) { return a ^ b; }
    int32_t Exp(int32_t a) {
        EnsureTables();
        return ExpTable[static_cast<size_t>(a)];
    }
    int32_t Log(int32_t a) {
        EnsureTables();
        return LogTable[static_cast<size_t>(a)];
    }
    int32_t Inverse(int32_t a);
    int32_t Multiply(int32_t a, int32_t b) {
        EnsureTables();
        if (a == 0 || b == 0) return 0;
        return ExpTable[static_cast<size_t>(
            LogSum(LogTable[static_cast<size_t>(a)], LogTable[static_cast<size_t>(b)]))];
    }
    // (la + lb) mod (Size - 1) for two logarithms, without a division.
    int32_t LogSum(int32_t la, int32_t lb) const {
        const int32_t sum = la + lb;
        return sum >= size_ - 1 ? sum - (size_ - 1) : sum;
    }
    // No polynomial for a negative degree; the zero polynomial for coefficient 0.
    TGenericGFPoly* MakeMonomial(int32_t degree, int32_t coefficient);
    TGenericGFPoly* Zero();
    int32_t GeneratorBase() const { return generatorBase_; }
    int32_t Size() const { return size_; }
    int32_t Primitive() const { return primitive_; }
    bool TablesReady() const { return tablesReady_; }

    // A new polynomial on this field, leading zero coefficients stripped. At least one
    // coefficient must be given.
    TGenericGFPoly* NewPolynomial(TIntegerArray coefficients);
    // How many polynomials this field holds (every one ever constructed on it).
    size_t PolynomialCount() const { return polynomials_.size(); }

    TIntegerArray ExpTable;
    TIntegerArray LogTable;

private:
    void EnsureTables() {
        if (!tablesReady_) BuildTables();
    }
    void BuildTables();

    int32_t primitive_;
    int32_t size_;
    int32_t generatorBase_;
    bool tablesReady_ = false;
    TGenericGFPoly* zero_ = nullptr;
    std::deque<TGenericGFPoly> polynomials_;  // stable addresses, released in one piece
};

class TGenericGFPoly {
public:
    // Only the field constructs polynomials (TGenericGF::NewPolynomial), so that it owns them.
    class TKey {
        friend class TGenericGF;
        TKey() = default;
    };
    TGenericGFPoly(TKey, TGenericGF& field, TIntegerArray coefficients);

    TGenericGF& Field() const { return *field_; }
    // Highest degree first: the coefficient of x^d is Coefficients()[length - 1 - d].
    const TIntegerArray& Coefficients() const { return coefficients_; }
    int32_t Degree() const { return static_cast<int32_t>(coefficients_.size()) - 1; }
    bool IsZero() const { return coefficients_[0] == 0; }
    int32_t Coefficient(int32_t degree) const {
        return coefficients_[coefficients_.size() - 1 - static_cast<size_t>(degree)];
    }

    // Each returns a new polynomial, one of the operands or the field's zero; operands never
    // change. A null or foreign operand gives a null result.
    TGenericGFPoly* Sum(TGenericGFPoly* other);
    TGenericGFPoly* Multiply(TGenericGFPoly* other);
    TGenericGFPoly* MultiplyByTerm(int32_t degree, int32_t coefficient);
    // [quotient, remainder]; empty for a zero or foreign divisor.
    TGenericGFPolyArray Divide(TGenericGFPoly* other);

private:
    TGenericGF* field_;
    TIntegerArray coefficients_;
};
