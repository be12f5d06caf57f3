#include "Controls.h"

#include <commctrl.h>

#include "Application.h"
#include "OSError.h"

TControl::TControl(TForm& form, HWND handle) : form_(form), handle_(handle) {
    if (!SetWindowSubclass(handle_, &SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this))) {
        RaiseLastOSError();
    }
}

TControl::~TControl() { RemoveWindowSubclass(handle_, &SubclassProc, 1); }

LRESULT TControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return Inherited(msg, wParam, lParam);
}

LRESULT TControl::Inherited(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(handle_, msg, wParam, lParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self) {
    auto* control = reinterpret_cast<TControl*>(self);
    LRESULT result = 0;
    const bool failed = Application.Guard(
        [&] {
            result = control->WndProc(msg, wParam, lParam);
            return false;
        },
        true);
    return failed ? DefSubclassProc(window, msg, wParam, lParam) : result;
}
