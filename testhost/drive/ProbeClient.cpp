/*
 * Finds the probe's window, sends it one request at a time and decodes what comes back. A request
 * is a tab-separated line that starts with the answer file's path; the reply is read from that
 * file once the message has been answered. Menu replies go on to MenuCommand.
 */
#include "ProbeClient.h"

#include <cstdlib>

namespace probe {

namespace {

constexpr ULONG_PTR kRequest = 0x5052;

// Carries the process filter into the window enumeration and the match back out; process 0 accepts
// any owner.
struct TSearch {
    DWORD process;
    HWND found;
};

std::string ReadAll(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with zero bytes read, hence the second condition.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// A window enumeration callback (a named function: on 32-bit Windows it must be __stdcall,
// which a lambda cannot become).
BOOL CALLBACK MatchProbeWindow(HWND window, LPARAM context) {
    auto& s = *reinterpret_cast<TSearch*>(context);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (std::wstring(name) != L"PixelgramProbe" || (s.process != 0 && owner != s.process))
        return TRUE;
    s.found = window;
    return FALSE;
}

}  // namespace

HWND FindProbeWindow(DWORD process) {
    TSearch search{process, nullptr};
    EnumWindows(MatchProbeWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::optional<std::string> Ask(HWND probeWindow, const std::vector<std::wstring>& words,
                               const std::wstring& answerFile, DWORD timeout) {
    if (probeWindow == nullptr) return std::nullopt;
    std::wstring request = answerFile;
    for (const std::wstring& word : words) request += L"\t" + word;
    // The size is in bytes and leaves out the terminator: a 10-character path plus a tab and
    // "menu" is 15 characters, 30 bytes.
    COPYDATASTRUCT data{kRequest, static_cast<DWORD>(request.size() * sizeof(wchar_t)),
                        request.data()};
    DWORD_PTR answered = 0;
    // The send blocks, so the request stays alive while the probe reads it. Zero means a failed or
    // timed-out send; the window's own result arrives in answered.
    if (SendMessageTimeoutW(probeWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                            SMTO_NORMAL, timeout, &answered) == 0 ||
        answered != TRUE)
        return std::nullopt;
    std::string answer = ReadAll(answerFile);
    DeleteFileW(answerFile.c_str());
    return answer;
}

int MenuCommand(const std::string& menu, const std::string& submenu, const std::string& entry) {
    bool inside = false;
    size_t start = 0;
    for (size_t end; (end = menu.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = menu.substr(start, end - start);
        // The outer tabs delimit depth and ID, so a tab inside the entry's text stays part of it.
        // With submenu "Pixelgram", "0\tPixelgram\t0" sets inside, then "1\t&About...\t22001"
        // yields 22001.
        const size_t first = line.find('\t'), last = line.rfind('\t');
        if (first == std::string::npos || first == last) continue;
        const std::string depth = line.substr(0, first);
        const std::string text = line.substr(first + 1, last - first - 1);
        if (depth == "0") {
            inside = text == submenu;
        } else if (inside && depth == "1" && text == entry) {
            return std::atoi(line.c_str() + last + 1);
        }
    }
    return 0;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up index the table correctly: 0xC3 gives "c3".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Takes whole pairs only; "4a6" yields the single byte 0x4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

}  // namespace probe
