// PixelgramDrive: plays the user at an open QR dialog for scripts, through the dialog's own
// controls and the system's save dialog, the way a person would click and type.
//
//   PixelgramDrive save FILE   presses "Save...", types FILE into the save dialog, presses
//                              Save, answers Yes if asked to replace, and waits for the file
//   PixelgramDrive open TEXT   in the real editor (with the probe plugin installed): a new
//                              document holding TEXT, all of it selected, and Pixelgram's
//                              encode command run; waits until the QR dialog is up
//
// Exit code 0 on success; otherwise 1 with the reason (or the text of the error box the
// dialog showed) on standard error.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProbeClient.h"

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr int kSaveFileNameEdit = 1152;  // the file-name field of the system's save dialog
constexpr int kSaveFileNameCombo = 1148;

std::wstring TextOf(HWND window) {
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t buffer[64] = {};
    GetClassNameW(window, buffer, 64);
    return buffer;
}

std::vector<HWND> VisibleTopLevelWindows() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND ChildWithText(HWND parent, const std::wstring& className, const std::wstring& text) {
    struct Search {
        std::wstring className, text;
        HWND found = nullptr;
    } search{className, text};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (_wcsicmp(ClassOf(child).c_str(), s->className.c_str()) == 0 &&
                TextOf(child) == s->text) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for a visible dialog-class window that the test accepts.
template <class Accept>
HWND WaitForDialog(Accept accept, DWORD timeout = kWaitMs) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
        for (HWND window : VisibleTopLevelWindows())
            if (ClassOf(window) == L"#32770" && accept(window)) return window;
        Sleep(20);
    }
    return nullptr;
}

// The text of a message box: its static text control.
std::wstring MessageBoxText(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? TextOf(text) : TextOf(box);
}

int Fail(const std::wstring& why) {
    fwprintf(stderr, L"PixelgramDrive: %ls\n", why.c_str());
    return 1;
}

int Save(const std::wstring& fileName) {
    HWND qr = FindWindowW(nullptr, L"QR Code");
    if (!qr) return Fail(L"no QR dialog is open");
    HWND saveButton = ChildWithText(qr, L"Button", L"Save...");
    if (!saveButton) return Fail(L"the QR dialog has no Save... button");
    DeleteFileW(fileName.c_str());  // so the wait below sees the new file, not an old one
    PostMessageW(saveButton, BM_CLICK, 0, 0);

    HWND saveDialog = WaitForDialog([](HWND w) {
        return GetDlgItem(w, IDOK) &&
               (GetDlgItem(w, kSaveFileNameEdit) || GetDlgItem(w, kSaveFileNameCombo));
    });
    if (!saveDialog) return Fail(L"the save dialog did not open");
    HWND nameField = GetDlgItem(saveDialog, kSaveFileNameEdit);
    if (!nameField) nameField = GetDlgItem(saveDialog, kSaveFileNameCombo);
    SendMessageW(nameField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fileName.c_str()));
    PostMessageW(GetDlgItem(saveDialog, IDOK), BM_CLICK, 0, 0);

    // Then either the save dialog closes, or it asks to replace the file first.
    const DWORD start = GetTickCount();
    while (IsWindow(saveDialog) && IsWindowVisible(saveDialog) &&
           GetTickCount() - start < kWaitMs) {
        HWND question =
            WaitForDialog([&](HWND w) { return w != saveDialog && GetDlgItem(w, IDYES); }, 100);
        if (question) PostMessageW(GetDlgItem(question, IDYES), BM_CLICK, 0, 0);
    }
    if (IsWindow(saveDialog) && IsWindowVisible(saveDialog))
        return Fail(L"the save dialog did not close");

    // The dialog writes the file once the save dialog has closed; an error box says why not.
    const DWORD written = GetTickCount();
    while (GetTickCount() - written < kWaitMs) {
        if (GetFileAttributesW(fileName.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
        HWND error =
            WaitForDialog([&](HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr && w != qr; }, 50);
        if (error) {
            const std::wstring text = MessageBoxText(error);
            PostMessageW(error, WM_CLOSE, 0, 0);
            return Fail(L"the dialog reported: " + text);
        }
    }
    return Fail(L"no file was written: " + fileName);
}

int Open(const std::wstring& text) {
    // The editor is ready once its plugins have been told so, which opens the probe.
    HWND probeWindow = nullptr;
    const DWORD start = GetTickCount();
    while ((probeWindow = probe::FindProbeWindow()) == nullptr && GetTickCount() - start < 60000)
        Sleep(20);
    if (probeWindow == nullptr) return Fail(L"the editor did not come up (no probe window)");
    DWORD process = 0;
    GetWindowThreadProcessId(probeWindow, &process);
    HWND editor = nullptr;
    while ((editor = FindWindowExW(nullptr, editor, L"Notepad++", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(editor, &owner);
        if (owner == process) break;
    }
    if (editor == nullptr) return Fail(L"the editor's main window was not found");

    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring answer = std::wstring(folder) + L"pixelgram-drive-answer.txt";
    const std::string hex = probe::Hex(probe::Utf8(text));
    const std::vector<std::vector<std::wstring>> steps = {
        {L"new", L"utf8"},
        {L"text", std::wstring(hex.begin(), hex.end())},
        {L"select", L"0", L"-1"},
        {L"saved"},  // so that closing the editor asks nothing
    };
    for (const auto& step : steps) {
        if (!probe::Ask(probeWindow, step, answer)) return Fail(L"the probe did not do " + step[0]);
    }
    const int command = probe::MenuCommand(probe::Ask(probeWindow, {L"menu"}, answer).value_or(""),
                                           "Pixelgram", "&Encode selection to QR code");
    if (command == 0) return Fail(L"Pixelgram's encode command is not in the Plugins menu");
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    const DWORD asked = GetTickCount();
    while (GetTickCount() - asked < kWaitMs) {
        HWND qr = FindWindowW(nullptr, L"QR Code");
        if (qr != nullptr && IsWindowVisible(qr)) return 0;
        Sleep(20);
    }
    return Fail(L"the QR dialog did not appear");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"save") return Save(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"open") return Open(argv[2]);
    fwprintf(stderr, L"usage: PixelgramDrive save FILE | open TEXT\n");
    return 2;
}
