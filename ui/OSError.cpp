/*
 * Throws the calling thread's last Windows error as an exception whose text joins the code and the
 * system's description.
 */
#include "OSError.h"

#include <string>

namespace {

std::u16string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message;
    if (length != 0 && text != nullptr) {
        message.assign(reinterpret_cast<const char16_t*>(text), length);
        LocalFree(text);
        // Drops the stop and line break that system texts end with, as a stop is added below: code
        // 5 ends in "Access is denied." on an English system.
        while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                                    message.back() == u' ' || message.back() == u'.')) {
            message.pop_back();
        }
    }
    const std::string number = std::to_string(code);
    std::u16string result = u"System Error.  Code: " + std::u16string(number.begin(), number.end());
    if (!message.empty()) result += u".\r\n" + message;
    return result + u".";
}

}  // namespace

EOSError::EOSError(DWORD errorCode) : Exception(SystemMessage(errorCode)), errorCode_(errorCode) {}

// Call it right after the failing function; another API call may replace the code.
void RaiseLastOSError() { throw EOSError(GetLastError()); }
