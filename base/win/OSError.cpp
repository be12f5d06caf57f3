/*
 * Turns a Windows error code into an exception whose message joins the number with the system's
 * text, for a given code or the thread's last one.
 */
#include "OSError.h"

#include <string>

#include "SystemErrorText.h"

namespace {

std::u16string Number(DWORD code) {
    const std::string digits = std::to_string(code);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string OSErrorMessage(DWORD code) {
    const std::u16string text = SystemErrorText(code);
    std::u16string result = u"System Error.  Code: " + Number(code);
    // The text comes without its full stop, so the last line ends both forms with one.
    if (!text.empty()) result += u".\r\n" + text;
    return result + u".";
}

}  // namespace

EOSError::EOSError(DWORD errorCode) : Exception(OSErrorMessage(errorCode)), errorCode_(errorCode) {}

void RaiseLastOSError() { throw EOSError(GetLastError()); }
