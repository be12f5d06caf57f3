#pragma once
// Message boxes and system dialogs that open over the window they belong to. The system puts
// a message box in the middle of its owner's monitor and a file dialog wherever it likes
// (Wine at the screen's top-left); a user looks at the window the question is about.

#include <windows.h>

#include <string_view>

#include "WinGuards.h"

// While it lives, the first dialog window (class #32770) that this thread activates is
// centred on the owner, inside the work area of the owner's monitor. Nests: an inner guard
// takes the next dialog, the outer one waits again once the inner one is gone. GUI thread
// only.
class TCentredOnOwner {
public:
    explicit TCentredOnOwner(HWND owner);
    ~TCentredOnOwner();
    TCentredOnOwner(const TCentredOnOwner&) = delete;
    TCentredOnOwner& operator=(const TCentredOnOwner&) = delete;

private:
    static LRESULT CALLBACK CentreWhenActivated(int code, WPARAM wParam, LPARAM lParam);

    HWND owner_;
    bool placed_ = false;
    TCentredOnOwner* outer_;
    THookHandle hook_;
};

// MessageBoxW owned by owner and centred on it.
int OwnedMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);
