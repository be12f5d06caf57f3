/*
 * Writes one line per call to a log file whose handle is shared by the whole process, and converts
 * wide text to UTF-8 for the log's callers. Calls before the log is opened or after it is closed
 * do nothing.
 */
#include "HostLog.h"

#include <windows.h>

#include <cstdarg>

namespace {
// CreateFileW returns this same value on failure, so logging then simply stays off.
HANDLE logFile = INVALID_HANDLE_VALUE;
}

void OpenHostLog(const std::wstring& path) {
    if (path.empty()) return;
    // Others may read (and even delete) the file while we write it.
    logFile = CreateFileW(path.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CloseHostLog() {
    if (logFile != INVALID_HANDLE_VALUE) CloseHandle(logFile);
    logFile = INVALID_HANDLE_VALUE;
}

void HostLog(const char* format, ...) {
    if (logFile == INVALID_HANDLE_VALUE) return;
    char line[2048];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, sizeof(line) - 1, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the length the whole text needs, even when it was cut: 5000 becomes 2046,
    // and the newline replaces the NUL at that index.
    if (length > static_cast<int>(sizeof(line)) - 2) length = sizeof(line) - 2;
    line[length++] = '\n';
    DWORD written = 0;
    WriteFile(logFile, line, static_cast<DWORD>(length), &written, nullptr);
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}
