#pragma once
// The mask choice for the driver, which wants the symbol built with the chosen mask rather
// than a scratch matrix.

#include <cstdint>

#include "BitArray.h"
#include "ByteMatrix.h"
#include "ErrorCorrectionLevel.h"

namespace mask_choice {

// The mask TEncoder::SelectMask chooses; matrix, of the version's size, is left holding
// exactly what TMatrixUtil::BuildMatrix builds with that mask.
int32_t BuildWithBestMask(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                          int32_t versionNumber, TByteMatrix& matrix);

}  // namespace mask_choice
