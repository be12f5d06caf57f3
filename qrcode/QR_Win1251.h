#pragma once
// Encoding 7: the text in the Windows-1251 code page (Cyrillic), in byte mode. The conversion
// is our own table, so that every platform gives the same bytes.

#include <string>

#include "Encoder.h"

class TWin1251Encoder : public TEncoder {
public:
    static constexpr int32_t kEncoding = qeWin1251;
    static std::unique_ptr<TEncoder> Create();

    std::u16string FilterText(const std::u16string& content, TQRMode mode,
                              int32_t encodeOptions) override;
    void AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                       int32_t encodeOptions) override;

    // Whether the code page holds the character; true only above U+00FF.
    static bool InWin1251Set(char16_t code);
    // The code page's bytes of text, up to its first U+0000. A character the code page lacks
    // becomes "?".
    static std::string ToWin1251(const std::u16string& text);
};
