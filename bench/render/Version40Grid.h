#pragma once
// A version-40 symbol with the default quiet zone: 185 × 185 modules.

#include <memory>

#include "QRCodeGenerator.h"

inline std::unique_ptr<TQRCodeGenerator> Version40Generator() {
    auto generator = std::make_unique<TQRCodeGenerator>();
    // 2,900 bytes need version 40 at level L (which holds 2,953 at most).
    std::u16string text;
    for (int i = 0; i < 2900; ++i) text += static_cast<char16_t>(u'a' + i * 7 % 26);
    generator->SetData(text);
    return generator;
}

// Maximal horizontal runs of dark modules: one rectangle each, or one part of the region.
inline int CountRuns(const TQRCodeGenerator& generator) {
    int runs = 0;
    for (int32_t r = 0; r < generator.Rows(); ++r)
        for (int32_t c = 0; c < generator.Columns(); ++c)
            runs += generator.IsDark(r, c) && !generator.IsDark(r, c - 1);
    return runs;
}
