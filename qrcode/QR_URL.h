#pragma once
// Encoding 6: the text percent-encoded as it would appear in a URL, in byte mode.

#include "Encoder.h"

class TURLEncoder : public TEncoder {
public:
    static constexpr int32_t kEncoding = qeURL;
    static std::unique_ptr<TEncoder> Create();

    TQRMode SelectMode(const std::u16string& content, int32_t& encodeOptions) override;
    std::u16string FilterText(const std::u16string& content, TQRMode mode,
                              int32_t encodeOptions) override;
    void AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                       int32_t encodeOptions) override;

    // Everything up to and including the colon of the first "://" is kept as it is; the rest
    // is percent-encoded from its UTF-8 form, a space becoming "+".
    static std::u16string PercentEncode(const std::u16string& text);
};
