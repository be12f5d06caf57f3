// PixelgramDrive: plays the user at an open QR dialog for scripts, through the dialog's own
// controls and the system's save dialog, the way a person would click and type.
//
//   PixelgramDrive wait        waits until the QR dialog is up in the editor that was started
//   PixelgramDrive save FILE   presses "Save...", types FILE into the save dialog, presses
//                              Save, answers Yes if asked to replace, waits until the dialog
//                              has written the file, and prints the name it was written under
//                              (FILE with the extension the dialog added to a bare name)
//   PixelgramDrive open TEXT   in the real editor (with the probe plugin installed): a new
//                              document holding TEXT, all of it selected, and Pixelgram's
//                              encode command run; waits until the QR dialog is up
//   PixelgramDrive about       closes the QR dialog and runs Pixelgram's About command in
//                              the editor that shows it (the real one or the stand-in); waits
//                              until the about box is up
//
// Exit code 0 on success; otherwise 1 with the reason on standard error. When a message box
// comes instead of the QR dialog, or the dialog reports an error, the reason is the box's
// caption and text, at once.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProbeClient.h"
#include "QRFormResources.h"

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

// The window enumeration callbacks are named functions: on 32-bit Windows they must be
// __stdcall, which a lambda cannot become.
BOOL CALLBACK AddIfVisible(HWND window, LPARAM list) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> VisibleTopLevelWindows() {
    std::vector<HWND> found;
    EnumWindows(AddIfVisible, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for a visible dialog-class window that the test accepts; looks once at least.
template <class Accept>
HWND WaitForDialog(Accept accept, DWORD timeout = kWaitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND window : VisibleTopLevelWindows())
            if (ClassOf(window) == L"#32770" && accept(window)) return window;
        if (GetTickCount() - start >= timeout) return nullptr;
        Sleep(20);
    }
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

// A message box of the editor: a dialog with a box's text control, other than the QR dialog.
HWND FindMessageBox() {
    return WaitForDialog(
        [](HWND w) { return GetDlgItem(w, 0xFFFF) != nullptr && TextOf(w) != L"QR Code"; }, 0);
}

// Reports what a message box says, and closes it.
int FailWithBox(const std::wstring& what, HWND box) {
    const std::wstring caption = TextOf(box), text = MessageBoxText(box);
    PostMessageW(box, WM_CLOSE, 0, 0);
    return Fail(what + L" \"" + caption + L"\": " + text);
}

// Waits until the QR dialog is up, or a message box tells why it is not.
int WaitForQrDialog(DWORD timeout) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
        HWND qr = FindWindowW(nullptr, L"QR Code");
        if (qr != nullptr && IsWindowVisible(qr)) return 0;
        if (HWND box = FindMessageBox()) {
            return FailWithBox(L"a message box came instead of the QR dialog:", box);
        }
        Sleep(20);
    }
    return Fail(L"the QR dialog did not appear");
}

// The QR dialog's last saved file name, as it shows it.
std::wstring SavedName(HWND qr) {
    wchar_t buffer[32768] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(GetDlgItem(qr, IDC_EDTFILENAME), WM_GETTEXT, 32768,
                        reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, kWaitMs, &copied);
    return buffer;
}

int Save(const std::wstring& fileName) {
    HWND qr = FindWindowW(nullptr, L"QR Code");
    if (!qr) return Fail(L"no QR dialog is open");
    HWND saveButton = GetDlgItem(qr, IDC_BTNSAVETOFILE);
    if (!saveButton) return Fail(L"the QR dialog has no Save... button");
    // The dialog shows a name there once it has written that file: start from none.
    SendMessageW(GetDlgItem(qr, IDC_EDTFILENAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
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

    // The dialog writes the file once the save dialog has closed, under the name it shows
    // then. It may first ask to replace the file a bare name becomes; an error box says why
    // nothing was written.
    const DWORD written = GetTickCount();
    while (GetTickCount() - written < kWaitMs) {
        const std::wstring saved = SavedName(qr);
        if (!saved.empty()) {
            wprintf(L"%ls\n", saved.c_str());
            return 0;
        }
        if (HWND box = FindMessageBox()) {
            if (HWND yes = GetDlgItem(box, IDYES)) {
                PostMessageW(yes, BM_CLICK, 0, 0);
                Sleep(50);
                continue;
            }
            return FailWithBox(L"the dialog reported", box);
        }
        Sleep(20);
    }
    return Fail(L"no file was written: " + fileName);
}

// The real editor's main window, once its probe is up (which it is when the editor's plugins
// have been told that it is ready); null when it does not come within the wait.
HWND FindNotepadPlusPlus(HWND& probeWindow, DWORD wait) {
    const DWORD start = GetTickCount();
    while ((probeWindow = probe::FindProbeWindow()) == nullptr && GetTickCount() - start < wait)
        Sleep(20);
    if (probeWindow == nullptr) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(probeWindow, &process);
    HWND editor = nullptr;
    while ((editor = FindWindowExW(nullptr, editor, L"Notepad++", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(editor, &owner);
        if (owner == process) break;
    }
    return editor;
}

std::wstring AnswerFile() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"pixelgram-drive-answer.txt";
}

int About() {
    HWND qr = FindWindowW(nullptr, L"QR Code");
    if (qr != nullptr) {
        PostMessageW(qr, WM_CLOSE, 0, 0);
        const DWORD start = GetTickCount();
        while (IsWindow(qr) && IsWindowVisible(qr) && GetTickCount() - start < kWaitMs) Sleep(20);
    }
    HWND probeWindow = nullptr;
    int command = 0;
    HWND editor = FindWindowW(L"PixelgramTestHost", nullptr);
    if (editor != nullptr) {
        command = 22001;  // the stand-in numbers the commands from 22000
    } else if ((editor = FindNotepadPlusPlus(probeWindow, 0)) != nullptr) {
        command = probe::MenuCommand(probe::Ask(probeWindow, {L"menu"}, AnswerFile()).value_or(""),
                                     "Pixelgram", "&About...");
    }
    if (editor == nullptr || command == 0) return Fail(L"no editor with Pixelgram's About command");
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        HWND box = FindWindowW(nullptr, L"About Pixelgram");
        if (box != nullptr && IsWindowVisible(box)) return 0;
        Sleep(20);
    }
    return Fail(L"the about box did not open");
}

int Open(const std::wstring& text) {
    HWND probeWindow = nullptr;
    HWND editor = FindNotepadPlusPlus(probeWindow, 60000);
    if (probeWindow == nullptr) return Fail(L"the editor did not come up (no probe window)");
    if (editor == nullptr) return Fail(L"the editor's main window was not found");

    const std::wstring answer = AnswerFile();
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
    return WaitForQrDialog(kWaitMs);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // What is printed goes to a script as it happens.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc == 2 && std::wstring(argv[1]) == L"wait") return WaitForQrDialog(60000);
    if (argc == 3 && std::wstring(argv[1]) == L"save") return Save(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"open") return Open(argv[2]);
    if (argc == 2 && std::wstring(argv[1]) == L"about") return About();
    fwprintf(stderr, L"usage: PixelgramDrive wait | save FILE | open TEXT | about\n");
    return 2;
}
