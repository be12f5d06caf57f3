#include "PixelgramSession.h"

#include <chrono>
#include <thread>

namespace pixelgram {

namespace {

constexpr int kMessageBoxText = 0xFFFF;  // the static control that holds a box's text

std::string UnixTempFile(const char* stem, const char* extension) {
    return "/tmp/pixelgram-" + std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) +
           extension;
}

}  // namespace

std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return bytes;
}

std::wstring PixelgramLibrary() { return hostdriver::WinePath(PIXELGRAM_DLL); }

std::unique_ptr<hostdriver::THost> StartPixelgram(std::vector<std::wstring> args) {
    return std::make_unique<hostdriver::THost>(PixelgramLibrary(), std::move(args));
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

HWND OpenQrDialog(hostdriver::THost& host) {
    // The menu entry, as a click on it would send it.
    PostMessageW(host.MainWindow(), WM_COMMAND, MAKEWPARAM(22000 + kEncodeCommand, 0), 0);
    return host.WaitForWindow(L"QR Code");
}

std::wstring ControlText(HWND dialog, int id) {
    return hostdriver::WindowText(GetDlgItem(dialog, id));
}

std::wstring WaitForControlText(HWND dialog, int id, const std::wstring& text) {
    std::wstring seen;
    WaitUntil([&] {
        seen = ControlText(dialog, id);
        return seen == text;
    });
    return seen;
}

void ChooseEntry(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

int SelectedEntry(HWND dialog, int id) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

void TypeText(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::optional<DWORD> RunProgram(const std::wstring& commandLine, DWORD timeout) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    std::optional<DWORD> code;
    if (WaitForSingleObject(process.hProcess, timeout) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = exitCode;
    }
    CloseHandle(process.hProcess);
    return code;
}

std::optional<std::string> DecodeScreen() {
    const std::string shot = UnixTempFile("screen", ".png");
    const std::string payload = UnixTempFile("payload", ".bin");
    const std::string script = "import -window root " + shot + " && zbarimg -q --raw -Sbinary " +
                               shot + " > " + payload + " 2>/dev/null";
    const std::wstring command =
        L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    const std::optional<DWORD> code = RunProgram(command);
    if (!code || *code != 0) return std::nullopt;
    std::string text = ReadFileBytes(hostdriver::WinePath(payload));
    // zbarimg ends its raw output with one line feed.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

HWND WaitForMessageBox(hostdriver::THost& host, const std::wstring& caption, DWORD timeout) {
    return host.WaitForWindow(caption, true, timeout);
}

std::wstring MessageBoxText(HWND box) {
    return hostdriver::WindowText(GetDlgItem(box, kMessageBoxText));
}

void PressButton(HWND box, int id) { PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }

}  // namespace pixelgram
