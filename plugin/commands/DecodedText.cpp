/*
 * Turns pictures into the bytes a document takes: each symbol read gives one string, the strings
 * are joined with the document's line end, and the result is converted to its code page. No
 * function keeps state, so each depends only on its arguments and the system's ANSI code page.
 */
#include "DecodedText.h"

#include "CodePageText.h"
#include "Encoding.h"
#include "Utf8.h"

namespace {

constexpr LRESULT kScintillaUtf8 = 65001;

}  // namespace

TTextFallback FallbackForEncoding(int encoding) {
    switch (encoding) {
        case qeURL:
            return TTextFallback::UrlEncoded;
        case qeWin1251:
            return TTextFallback::Windows1251;
        default:
            return TTextFallback::Latin1;
    }
}

std::vector<std::u16string> ReadSymbolTexts(const std::vector<TFoundPicture>& pictures,
                                            TTextFallback fallback) {
    std::vector<std::u16string> texts;
    for (const TFoundPicture& picture : pictures) {
        for (const TReadSymbol& symbol : ReadQRCodes(picture.Picture))
            texts.push_back(PayloadText(symbol.Segments, fallback, DecodeCodePage));
    }
    return texts;
}

std::u16string JoinLines(const std::vector<std::u16string>& texts, int eolMode) {
    // Values other than 1 and 2 give CR LF. Ends go only between texts: "a" and "b" in mode 2 give
    // "a\nb".
    const std::u16string eol = eolMode == 1 ? u"\r" : eolMode == 2 ? u"\n" : u"\r\n";
    std::u16string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += eol;
        joined += texts[i];
    }
    return joined;
}

TDocumentBytes ToDocumentBytes(const std::u16string& text, LRESULT scintillaCodePage) {
    // A system whose ANSI code page is UTF-8 stores every character.
    if (scintillaCodePage == kScintillaUtf8 || GetACP() == CP_UTF8 || text.empty())
        return {Utf16ToUtf8(text), true};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const auto length = static_cast<int>(text.size());
    BOOL replaced = FALSE;
    // This call only measures. Without best-fit mapping, a character the code page lacks sets
    // replaced instead of silently becoming a look-alike.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0,
                                         nullptr, &replaced);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, nullptr,
                            &replaced);
    // A failed measurement yields no bytes and counts as lossy.
    return {bytes, size > 0 && !replaced};
}
