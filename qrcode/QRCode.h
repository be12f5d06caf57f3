#pragma once
// The result of one encoding: mode, level, version, mask and the finished matrix.

#include <cstdint>
#include <memory>

#include "ByteMatrix.h"
#include "ErrorCorrectionLevel.h"
#include "QRMode.h"

class TQRCode {
public:
    // Keeps a copy of the level; the caller keeps its own.
    void SetECLevel(const TErrorCorrectionLevel& level) {
        ECLevel = std::make_unique<TErrorCorrectionLevel>();
        ECLevel->Assign(level);
    }
    void SetMatrix(std::unique_ptr<TByteMatrix> matrix) { Matrix = std::move(matrix); }

    TQRMode Mode = TQRMode::Terminator;
    std::unique_ptr<TErrorCorrectionLevel> ECLevel;
    int32_t Version = -1;
    int32_t MaskPattern = -1;
    std::unique_ptr<TByteMatrix> Matrix;
};
