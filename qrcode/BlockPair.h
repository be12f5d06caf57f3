#pragma once
// One Reed-Solomon block: its data codewords and its error-correction codewords.

#include <utility>

#include "QRArrays.h"

class TBlockPair {
public:
    TBlockPair(TByteArray data, TByteArray ecBytes)
        : dataBytes_(std::move(data)), errorCorrectionBytes_(std::move(ecBytes)) {}

    const TByteArray& DataBytes() const { return dataBytes_; }
    const TByteArray& ErrorCorrectionBytes() const { return errorCorrectionBytes_; }

private:
    TByteArray dataBytes_;
    TByteArray errorCorrectionBytes_;
};
