#include "CodePageText.h"

#include <windows.h>

std::optional<std::u16string> DecodeCodePage(uint32_t codePage, std::string_view bytes) {
    if (bytes.empty()) return std::u16string();
    if (bytes.size() > 0x7FFFFFFF) return std::nullopt;
    const auto size = static_cast<int>(bytes.size());
    // Invalid bytes are refused rather than turned into U+FFFD; the few code pages that do not
    // take that flag (ISO-2022, UTF-7 and the like) are converted without it.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    }
    if (length <= 0) return std::nullopt;
    std::u16string text(static_cast<size_t>(length), u'\0');
    if (MultiByteToWideChar(codePage, flags, bytes.data(), size,
                            reinterpret_cast<wchar_t*>(text.data()), length) != length)
        return std::nullopt;
    return text;
}
