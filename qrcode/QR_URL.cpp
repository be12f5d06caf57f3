/*
 * Percent-encodes text for the URL encoding and writes it as bytes. SelectMode and FilterText both
 * start from the raw text and encode it themselves, whereas AppendPayload expects what FilterText
 * returned. For other encoding numbers, FilterText and AppendPayload defer to the base class.
 */
#include "QR_URL.h"

#include <string_view>

#include "Utf8.h"

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

bool CopiedUnchanged(uint8_t b) {
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
    return std::string_view("!#$&'()*+,-./:;=?@_~").find(static_cast<char>(b)) !=
           std::string_view::npos;
}

}  // namespace

std::unique_ptr<TEncoder> TURLEncoder::Create() { return std::make_unique<TURLEncoder>(); }

std::u16string TURLEncoder::PercentEncode(const std::u16string& text) {
    const size_t scheme = text.find(u"://");
    const size_t prefixLength = scheme == std::u16string::npos ? 0 : scheme + 1;
    std::u16string result = text.substr(0, prefixLength);
    for (char byte : Utf16ToUtf8(std::u16string_view(text).substr(prefixLength))) {
        const auto b = static_cast<uint8_t>(byte);
        if (CopiedUnchanged(b)) {
            result += static_cast<char16_t>(b);
        } else if (b == ' ') {
            result += u'+';
        } else {
            // One escape per UTF-8 byte: U+00E9 is C3 A9 and becomes %C3%A9. A percent sign is
            // escaped too, so encoding twice would turn %20 into %2520.
            result += u'%';
            result += kHexDigits[b / 16];
            result += kHexDigits[b % 16];
        }
    }
    return result;
}

TQRMode TURLEncoder::SelectMode(const std::u16string& content, int32_t& encodeOptions) {
    // The mode is chosen from the encoded form, since that is what the symbol will carry.
    return TEncoder::SelectMode(PercentEncode(content), encodeOptions);
}

std::u16string TURLEncoder::FilterText(const std::u16string& content, TQRMode mode,
                                       int32_t encodeOptions) {
    if (encodeOptions == kEncoding) return PercentEncode(content);
    return TEncoder::FilterText(content, mode, encodeOptions);
}

void TURLEncoder::AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                                int32_t encodeOptions) {
    if (encodeOptions != kEncoding) {
        TEncoder::AppendPayload(content, mode, bits, encodeOptions);
        return;
    }
    // The encoded text is ASCII, one byte per character, except for a kept scheme prefix
    // holding other characters: those are written in UTF-8 rather than cut to 8 bits.
    AppendBytes(Utf16ToUtf8(content), bits);
}
