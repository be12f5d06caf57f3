#pragma once
// The system's "Save As" dialog as a component: a filter of "Name|pattern|..." pairs, the
// chosen entry (numbered from 1), the file name it proposes and returns, and its options.

#include <windows.h>
// After windows.h: WIN32_LEAN_AND_MEAN leaves the common dialogs out.
#include <commdlg.h>

#include <string>

#include "Exception.h"

// The dialog could not be shown (for example a proposed name it rejects).
class ESaveDialogError : public Exception {
public:
    explicit ESaveDialogError(DWORD code);
    const char* ClassName() const noexcept override { return "ESaveDialogError"; }
};

class TSaveDialog {
public:
    // Entries "Name|pattern", separated by "|" as well.
    std::u16string Filter;
    // The entry shown when the dialog opens; the one the user chose afterwards.
    int FilterIndex = 1;
    // Proposed when the dialog opens; the chosen file's full path afterwards.
    std::u16string FileName;
    // The folder shown first when FileName names none; the system's choice when empty.
    std::u16string InitialDir;
    // Appended by the system when the user types no extension; none when empty.
    std::u16string DefaultExt;
    // The caption; the system's own ("Save As") when empty.
    std::u16string Title;
    // OFN_ flags; OFN_EXPLORER is always added.
    DWORD Options = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLESIZING |
                    OFN_DONTADDTORECENT;

    // Shows the dialog modally over owner. True when the user chose a file; false when the
    // user cancelled. Raises ESaveDialogError when the dialog fails. A name whose full form is
    // longer than the dialog can take (259 characters), and the name of a device (CON, COM1,
    // ...), are refused with a message, and the dialog stays open for another.
    bool Execute(HWND owner);
};

// "A|a|B|b" as the system's list of NUL-terminated strings with a final NUL.
std::wstring SystemFilter(const std::u16string& filter);
