#pragma once
// The 40 symbol versions with their error-correction block structure per level.

#include <array>
#include <cstdint>
#include <vector>

#include "ErrorCorrectionLevel.h"

// A group of blocks of equal size.
struct TECB {
    int32_t Count;
    int32_t DataCodewords;
};
using TECBArray = std::vector<TECB>;

// The blocks of one level of one version. With two groups, the second group's blocks hold one
// data codeword more.
class TECBlocks {
public:
    TECBlocks(int32_t ecCodewordsPerBlock, TECB group);
    TECBlocks(int32_t ecCodewordsPerBlock, TECB first, TECB second);

    int32_t ECCodewordsPerBlock() const { return ecCodewordsPerBlock_; }
    const TECBArray& ECBlocks() const { return ecBlocks_; }
    int32_t NumBlocks() const;
    int32_t TotalECCodewords() const { return ecCodewordsPerBlock_ * NumBlocks(); }

private:
    int32_t ecCodewordsPerBlock_;
    TECBArray ecBlocks_;
};

class TVersion {
public:
    // Takes over the four block sets, in the order L, M, Q, H.
    TVersion(int32_t versionNumber, TECBlocks l, TECBlocks m, TECBlocks q, TECBlocks h);

    // Version 1 to 40, otherwise no object. The versions are built once per process from the
    // table and never change afterwards: the caller neither owns nor frees them.
    static const TVersion* LookupVersion(int32_t number);
    // The smallest version whose data codewords at ecLevel hold numInputBits bits (rounded up
    // to whole bytes), or no object when even version 40 is too small.
    static const TVersion* FitVersion(int32_t numInputBits, const TErrorCorrectionLevel& ecLevel);

    int32_t VersionNumber() const { return versionNumber_; }
    int32_t TotalCodewords() const { return totalCodewords_; }
    int32_t Dimension() const { return 4 * versionNumber_ + 17; }
    const TECBlocks& BlocksForLevel(const TErrorCorrectionLevel& ecLevel) const {
        return blocks_[ecLevel.Ordinal & 3u];
    }

private:
    int32_t versionNumber_;
    std::array<TECBlocks, 4> blocks_;  // owned, held in place
    int32_t totalCodewords_;
};
