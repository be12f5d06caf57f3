#pragma once
// What the reader's tests share: the code-page decoder they give the text rule (Windows-1251
// from the generator's own table, nothing else), and the fallback each writing encoding implies.

#include <optional>
#include <string>
#include <string_view>

#include "PayloadText.h"
#include "QR_Win1251.h"

inline std::optional<std::u16string> TestCodePages(uint32_t codePage, std::string_view bytes) {
    if (codePage != kCodePageWindows1251) return std::nullopt;
    static const std::u16string table = [] {
        std::u16string t(256, u'\0');
        for (int c = 0; c < 0x10000; ++c) {
            const std::string b =
                TWin1251Encoder::ToWin1251(std::u16string(1, static_cast<char16_t>(c)));
            if (c != 0 && b.size() == 1 && (b[0] != '?' || c == '?'))
                t[static_cast<uint8_t>(b[0])] = static_cast<char16_t>(c);
        }
        return t;
    }();
    std::u16string text;
    for (char b : bytes) {
        const char16_t c = table[static_cast<uint8_t>(b)];
        if (c == 0 && b != 0) return std::nullopt;  // 0x98 is not in the code page
        text += c;
    }
    return text;
}

inline TTextFallback FallbackOfEncoding(int32_t encoding) {
    return encoding == 6   ? TTextFallback::UrlEncoded
           : encoding == 7 ? TTextFallback::Windows1251
                           : TTextFallback::Latin1;
}
