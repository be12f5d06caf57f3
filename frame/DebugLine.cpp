/*
 * Formats a caught exception as one line of ANSI text and sends it to the debug output.
 * WriteDebugLine describes the error, and FormatDebugLine converts the name and message through
 * ToAnsi, while the class name is already narrow and goes in as it is.
 */
#include "DebugLine.h"

#include <windows.h>

#include "ExceptionInfo.h"

std::string ToAnsi(std::u16string_view text) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // The first call only measures, the second fills. The length is passed explicitly because a
    // view need not end in NUL.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, length, ansi.data(), size, nullptr, nullptr);
    return ansi;
}

std::string FormatDebugLine(std::u16string_view pluginName, std::string_view className,
                            std::u16string_view message) {
    std::string line = ToAnsi(pluginName);
    line += "> ";
    line += className;
    line += ": \"";
    line += ToAnsi(message);
    line += '"';
    return line;
}

void WriteDebugLine(std::u16string_view pluginName, const std::exception_ptr& error) noexcept {
    try {
        const TExceptionInfo info = DescribeException(error);
        OutputDebugStringA(FormatDebugLine(pluginName, info.ClassName, info.Message).c_str());
    } catch (...) {
        // A fixed literal needs no allocation, and an exception leaving this noexcept function
        // would end the process.
        OutputDebugStringA("> unknown: \"\"");  // no memory left for the text
    }
}
