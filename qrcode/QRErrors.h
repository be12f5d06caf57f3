#pragma once
#include <string>
#include <utility>

#include "Exception.h"

// The encoder's only error: the text fits no symbol (or a matrix beyond 177 modules).
class EQRMatrixTooLarge : public EInvalidOperation {
public:
    EQRMatrixTooLarge() : EInvalidOperation(u"Trying to store too many bytes") {}
    // With a message that says by how much (see TooMuchTextMessage).
    explicit EQRMatrixTooLarge(std::u16string message) : EInvalidOperation(std::move(message)) {}
    const char* ClassName() const noexcept override { return "EQRMatrixTooLarge"; }
};
