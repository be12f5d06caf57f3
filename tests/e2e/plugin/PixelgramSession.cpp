#include "PixelgramSession.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "QRFormResources.h"

namespace pixelgram {

namespace {

constexpr int kMessageBoxText = 0xFFFF;  // the static control that holds a box's text

std::string UnixTempFile(const char* stem, const char* extension) {
    return "/tmp/pixelgram-" + std::string(stem) + "-" + UniqueStem() + extension;
}

}  // namespace

// Programs of several prefixes run at once: the start time tells them apart.
std::string UniqueStem() {
    static const std::string stem = [] {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
    }();
    return stem;
}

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

std::wstring FreshConfigDir() {
    static int counter = 0;
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::string name = "pixelgram-config-" + UniqueStem() + "-" + std::to_string(++counter);
    return std::wstring(temp) + std::wstring(name.begin(), name.end());
}

std::unique_ptr<hostdriver::THost> StartPixelgram(std::vector<std::wstring> args) {
    if (std::find(args.begin(), args.end(), L"--config-dir") == args.end()) {
        args.insert(args.end(), {L"--config-dir", FreshConfigDir()});
    }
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

HWND OpenQrDialog(hostdriver::TEditorProcess& host) {
    // The menu entry, as a click on it would send it.
    PostMessageW(host.MainWindow(), WM_COMMAND, MAKEWPARAM(22000 + kEncodeCommand, 0), 0);
    return host.WaitForWindow(L"QR Code");
}

std::wstring ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, hostdriver::kWait, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, hostdriver::kWait, &copied);
    text.resize(std::min<size_t>(copied, length));
    return text;
}

std::wstring WaitForControlText(HWND dialog, int id, const std::wstring& text) {
    std::wstring seen;
    WaitUntil([&] {
        seen = ControlText(dialog, id);
        return seen == text;
    });
    return seen;
}

namespace {

// Alt and the page's access key, as the keyboard brings them to the dialog's page control.
bool ShowPage(HWND dialog, wchar_t accessKey, int shownControl) {
    PostMessageW(GetDlgItem(dialog, IDC_PGCQRDETAILS), WM_SYSCHAR, accessKey, 1 << 29);
    return WaitUntil([&] { return IsWindowVisible(GetDlgItem(dialog, shownControl)) != FALSE; });
}

}  // namespace

std::wstring EncodedData(HWND dialog, const std::wstring& expected) {
    if (!ShowPage(dialog, L'n', IDC_MMOENCODEDDATA)) return L"(the Encoded Data page did not show)";
    const std::wstring text = expected.empty()
                                  ? ControlText(dialog, IDC_MMOENCODEDDATA)
                                  : WaitForControlText(dialog, IDC_MMOENCODEDDATA, expected);
    ShowPage(dialog, L'p', IDC_PBPREVIEW);
    return text;
}

void ChooseEntry(HWND dialog, int id, int index, bool wait) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    const WPARAM command = MAKEWPARAM(id, CBN_SELCHANGE);
    if (!wait) {
        PostMessageW(dialog, WM_COMMAND, command, reinterpret_cast<LPARAM>(list));
        return;
    }
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(dialog, WM_COMMAND, command, reinterpret_cast<LPARAM>(list), SMTO_NORMAL,
                        hostdriver::kWait, &answer);
}

void PickEntryWithEnter(HWND dialog, int id, int index) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
}

int SelectedEntry(HWND dialog, int id) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCURSEL, 0, 0));
}

void TypeText(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool StartProgram(const std::wstring& commandLine) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // For a Linux program Wine hands back no process handle and a thread value that is no
    // handle of ours: closing it would close whatever handle of this process has that value.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}

namespace {

// The window's rectangle on the display, as ImageMagick's geometry.
std::string CropOption(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) +
           "+" + std::to_string(rect.left) + "+" + std::to_string(rect.top);
}

// Runs a shell script of the machine and waits for it. Wine starts Linux programs without a
// handle one can wait on, so the script reports its exit status in a file.
bool RunShell(const std::string& script) {
    const std::string status = UnixTempFile("status", ".txt");
    const std::wstring statusPath = hostdriver::WinePath(status);
    DeleteFileW(statusPath.c_str());
    const std::string line =
        "(" + script + "); echo $? > " + status + ".part && mv " + status + ".part " + status;
    const std::wstring command = L"/bin/sh -c \"" + std::wstring(line.begin(), line.end()) + L"\"";
    if (!StartProgram(command)) return false;
    std::string result;
    WaitUntil([&] { return !(result = ReadFileBytes(statusPath)).empty(); }, 20000);
    return result == "0\n";
}

}  // namespace

std::optional<std::string> DecodeWindow(HWND window) {
    // A window that has just appeared may not have painted yet: look again for a while (long
    // enough for a loaded machine; a symbol that is there returns at the first look).
    std::optional<std::string> payload;
    WaitUntil([&] { return (payload = DecodeWindowOnce(window)).has_value(); }, 15000);
    return payload;
}

std::optional<std::string> DecodeWindowOnce(HWND window) {
    const std::string shot = UnixTempFile("screen", ".png");
    const std::string payload = UnixTempFile("payload", ".bin");
    if (!RunShell("import -window root -crop " + CropOption(window) + " " + shot +
                  " && zbarimg -q --raw -Sbinary " + shot + " > " + payload + " 2>/dev/null")) {
        return std::nullopt;
    }
    std::string text = ReadFileBytes(hostdriver::WinePath(payload));
    // A decode always writes at least the line feed that ends zbarimg's raw output: nothing
    // read is a look that failed, to be tried again, not an empty symbol.
    if (text.empty()) return std::nullopt;
    if (text.back() == '\n') text.pop_back();
    return text;
}

std::string CaptureWindow(HWND window) {
    const std::string pixels = UnixTempFile("pixels", ".rgb");
    if (!RunShell("import -window root -crop " + CropOption(window) + " -depth 8 rgb:" + pixels)) {
        return {};
    }
    return ReadFileBytes(hostdriver::WinePath(pixels));
}

double DarkShare(HWND window) {
    const std::string pixels = CaptureWindow(window);
    if (pixels.size() < 3) return 0;
    size_t dark = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        if (pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) ++dark;
    }
    return static_cast<double>(dark) / static_cast<double>(pixels.size() / 3);
}

HWND Focused(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

int FocusedId(HWND window) {
    HWND focus = Focused(window);
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

void Keys(std::vector<WORD> held, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD vk : held) add(vk, false);
    add(key, false);
    add(key, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND WaitForMessageBox(hostdriver::TEditorProcess& host, const std::wstring& caption,
                       DWORD timeout) {
    return host.WaitForWindow(caption, true, timeout);
}

std::wstring MessageBoxText(HWND box) {
    return hostdriver::WindowText(GetDlgItem(box, kMessageBoxText));
}

void PressButton(HWND box, int id) { PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }

}  // namespace pixelgram
