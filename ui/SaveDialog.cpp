#include "SaveDialog.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WideText.h"

namespace {

std::u16string DialogErrorText(DWORD code) {
    char text[64];
    std::snprintf(text, sizeof text, "The save dialog could not be shown (error 0x%04lX).",
                  static_cast<unsigned long>(code));
    return std::u16string(text, text + std::strlen(text));
}

const wchar_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : Wide(text); }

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
    if (!GetSaveFileNameW(&dialog)) {
        const DWORD error = CommDlgExtendedError();
        if (error != 0) throw ESaveDialogError(error);
        return false;
    }
    FileName.assign(name.data(), name.data() + wcsnlen(name.data(), name.size()));
    FilterIndex = static_cast<int>(dialog.nFilterIndex);
    return true;
}
