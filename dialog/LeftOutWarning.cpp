#include "LeftOutWarning.h"

#include <string_view>

#include "EncoderRegistry.h"
#include "Encoding.h"

namespace {

bool IsLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string Number(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

int32_t LeftOutCharacters(const std::u16string& text, const std::u16string& encoded) {
    int32_t leftOut = 0;
    size_t kept = 0;  // how much of the encoded text the characters so far account for
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t length =
            IsLeadSurrogate(text[i]) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1]) ? 2
                                                                                             : 1;
        const std::u16string_view character(text.data() + i, length);
        i += length - 1;
        if (std::u16string_view(encoded).substr(kept, length) == character) {
            kept += length;
            continue;
        }
        ++leftOut;
        // A "?" there is its replacement: only Windows-1251 replaces, and only the characters up
        // to U+00FF that it lacks (it leaves out those above).
        if (kept < encoded.size() && encoded[kept] == u'?' && text[i] <= 0xFF) ++kept;
    }
    return leftOut;
}

std::u16string LeftOutWarning(int32_t encoding, const std::u16string& text,
                              const std::u16string& encoded) {
    if (encoding != qeNumeric && encoding != qeAlphanumeric && encoding != qeISO88591 &&
        encoding != qeWin1251)
        return {};
    const int32_t leftOut = LeftOutCharacters(text, encoded);
    if (leftOut == 0) return {};
    int32_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(IsTrailSurrogate(text[i]) && i > 0 && IsLeadSurrogate(text[i - 1]))) ++characters;
    }
    return std::u16string(kEncodings[static_cast<size_t>(encoding)].Name) + u" leaves out " +
           Number(leftOut) + u" of " + Number(characters) +
           (characters == 1 ? u" character" : u" characters");
}
