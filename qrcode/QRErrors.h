#pragma once
#include "Exception.h"

// The encoder's only error: the text fits no symbol (or a matrix beyond 177 modules).
class EQRMatrixTooLarge : public EInvalidOperation {
public:
    EQRMatrixTooLarge() : EInvalidOperation(u"Trying to store too many bytes") {}
    const char* ClassName() const noexcept override { return "EQRMatrixTooLarge"; }
};
