#include "OSError.h"

#include <string>

namespace {

// The system's own text for the code without its closing full stop and line break; empty when
// it has none.
std::u16string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message;
    if (length != 0 && text != nullptr) {
        message.assign(reinterpret_cast<const char16_t*>(text), length);
        LocalFree(text);
        while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                                    message.back() == u' ' || message.back() == u'.')) {
            message.pop_back();
        }
    }
    return message;
}

std::u16string Number(DWORD code) {
    const std::string digits = std::to_string(code);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string OSErrorMessage(DWORD code) {
    const std::u16string text = SystemMessage(code);
    std::u16string result = u"System Error.  Code: " + Number(code);
    if (!text.empty()) result += u".\r\n" + text;
    return result + u".";
}

}  // namespace

EOSError::EOSError(DWORD errorCode) : Exception(OSErrorMessage(errorCode)), errorCode_(errorCode) {}

void RaiseLastOSError() { throw EOSError(GetLastError()); }
