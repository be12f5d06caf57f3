#include "SaveDialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "OwnedDialogs.h"
#include "ReplacingFile.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

std::u16string DialogErrorText(DWORD code) {
    char text[64];
    std::snprintf(text, sizeof text, "The save dialog could not be shown (error 0x%04lX).",
                  static_cast<unsigned long>(code));
    return std::u16string(text, text + std::strlen(text));
}

const wchar_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : Wide(text); }

// The longest full name (folder, separator and name) the system's dialog takes in: it joins
// the folder and the typed name in a buffer of MAX_PATH characters, and Wine's overruns for a
// longer one, which ends the editor.
constexpr size_t kLongestName = MAX_PATH - 1;

// A message of the dialog's own (CDM_GETSPEC, CDM_GETFOLDERPATH) that answers with text.
std::wstring DialogText(HWND dialog, UINT message) {
    const LRESULT length = SendMessageW(dialog, message, 0, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    SendMessageW(dialog, message, static_cast<WPARAM>(length),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// How long the full name the dialog would make of the typed one is.
size_t FullNameLength(HWND dialog) {
    const std::wstring typed = DialogText(dialog, CDM_GETSPEC);
    const bool drive = typed.size() >= 2 && typed[1] == L':';
    const bool network = typed.rfind(L"\\\\", 0) == 0;
    if (drive || network) return typed.size();
    if (!typed.empty() && (typed[0] == L'\\' || typed[0] == L'/')) return 2 + typed.size();
    return DialogText(dialog, CDM_GETFOLDERPATH).size() + 1 + typed.size();
}

// Why the typed name cannot be taken; empty when it can.
std::wstring Refusal(HWND dialog) {
    const size_t length = FullNameLength(dialog);
    if (length > kLongestName) {
        return L"This name is too long: with its folder it has " + std::to_wstring(length) +
               L" characters, and this dialog takes at most " + std::to_wstring(kLongestName) +
               L".\r\n\r\nChoose a shorter name, or a folder with a shorter path.";
    }
    // The dialog would take a device for a file that is there and ask to replace it.
    const std::wstring typed = DialogText(dialog, CDM_GETSPEC);
    const std::u16string device = DeviceNamed(std::u16string(typed.begin(), typed.end()));
    if (!device.empty()) {
        const std::u16string text = DeviceNameText(device) + u".\r\n\r\nChoose another name.";
        return std::wstring(text.begin(), text.end());
    }
    return {};
}

// Refuses, with a message, a name the dialog cannot take before the dialog reads it.
LRESULT CALLBACK RefuseUnusableNames(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        const std::wstring refusal = Refusal(dialog);
        if (!refusal.empty()) {
            wchar_t caption[128] = {};
            GetWindowTextW(dialog, caption, 128);
            OwnedMessageBox(dialog, std::u16string(refusal.begin(), refusal.end()),
                            std::u16string(caption, caption + wcsnlen(caption, 128)),
                            MB_OK | MB_ICONWARNING);
            return 0;
        }
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(dialog, RefuseUnusableNames, id);
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// While the dialog runs, its window gets RefuseUnusableNames: the first dialog window made on
// this thread for the owner is the save dialog. Dialogs run on the GUI thread only.
HWND guardedOwner = nullptr;
bool guarded = false;

LRESULT CALLBACK WatchForTheDialog(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && !guarded) {
        const auto* created = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (created->lpcs->hwndParent == guardedOwner && std::wcscmp(className, L"#32770") == 0) {
            guarded = SetWindowSubclass(window, RefuseUnusableNames, 1, 0) != FALSE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

ESaveDialogError::ESaveDialogError(DWORD code) : Exception(DialogErrorText(code)) {}

std::wstring SystemFilter(const std::u16string& filter) {
    std::wstring list;
    for (char16_t c : filter) list += c == u'|' ? L'\0' : static_cast<wchar_t>(c);
    list += L'\0';
    list += L'\0';
    return list;
}

bool TSaveDialog::Execute(HWND owner) {
    // Room for the longest path the system accepts.
    std::vector<wchar_t> name(32768, L'\0');
    if (FileName.size() < name.size()) std::copy(FileName.begin(), FileName.end(), name.begin());
    const std::wstring filter = SystemFilter(Filter);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex < 0 ? 0 : FilterIndex);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = OrNull(InitialDir);
    dialog.lpstrTitle = OrNull(Title);
    dialog.lpstrDefExt = OrNull(DefaultExt);
    // The editor's working folder is not ours to change.
    dialog.Flags = Options | OFN_EXPLORER | OFN_NOCHANGEDIR;
    guardedOwner = owner;
    guarded = false;
    const THookHandle watch(
        SetWindowsHookExW(WH_CBT, WatchForTheDialog, nullptr, GetCurrentThreadId()));
    const TCentredOnOwner centred(owner);
    if (!GetSaveFileNameW(&dialog)) {
        const DWORD error = CommDlgExtendedError();
        if (error != 0) throw ESaveDialogError(error);
        return false;
    }
    FileName.assign(name.data(), name.data() + wcsnlen(name.data(), name.size()));
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}
