#include "DecodedText.h"

#include <string>

#include "CodePageText.h"
#include "TextLines.h"
#include "Utf8.h"

namespace {

constexpr LRESULT kScintillaUtf8 = 65001;

}  // namespace

std::vector<std::u16string> ReadSymbolTexts(const std::vector<TFoundPicture>& pictures,
                                            std::u16string* partsReadAlone) {
    std::vector<std::u16string> texts;
    for (const TFoundPicture& picture : pictures) {
        for (const TReadSymbol& symbol : ReadFoundPicture(picture)) {
            texts.push_back(PayloadText(symbol.Segments, DecodeCodePage));
            if (partsReadAlone != nullptr && symbol.PartCount > 0) {
                if (!partsReadAlone->empty()) *partsReadAlone += u'\n';
                *partsReadAlone += PartReadAlone(symbol.PartNumber, symbol.PartCount);
            }
        }
    }
    return texts;
}

std::u16string PartReadAlone(int32_t partNumber, int32_t partCount) {
    const auto number = [](int32_t n) { return Utf8ToUtf16(std::to_string(n)); };
    return u"Part " + number(partNumber) + u" of " + number(partCount) +
           u" of a longer text was read alone: the other parts were not in the picture.";
}

std::u16string DocumentLines(const std::vector<std::u16string>& texts, int eolMode, bool convert) {
    return JoinedLines(texts, eolMode == 1 ? u"\r" : eolMode == 2 ? u"\n" : u"\r\n", convert);
}

TDocumentBytes ToDocumentBytes(const std::u16string& text, LRESULT scintillaCodePage) {
    // A system whose ANSI code page is UTF-8 stores every character.
    if (scintillaCodePage == kScintillaUtf8 || GetACP() == CP_UTF8 || text.empty())
        return {Utf16ToUtf8(text), true};
    // No ANSI code page holds a character beyond U+FFFF: one "?" for its two code units.
    std::u16string held;
    held.reserve(text.size());
    bool lost = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
            held += u'?';
            lost = true;
        } else {
            held += c;
        }
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(held.data());
    const auto length = static_cast<int>(held.size());
    BOOL replaced = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0,
                                         nullptr, &replaced);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr,
                            &replaced);
    return {bytes, size > 0 && !replaced && !lost};
}
