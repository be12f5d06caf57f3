/*
 * Attaches an object to an existing window by subclassing it. SubclassProc finds the object
 * through the reference data and calls its virtual WndProc, and Inherited passes a message on to
 * the window's previous procedure. The destructor removes the subclass with the same procedure and
 * ID, so no later message reaches a destroyed object.
 */
#include "Controls.h"

#include <commctrl.h>

#include "Application.h"
#include "OSError.h"
#include "WideText.h"

TControl::TControl(TForm& form, HWND handle) : form_(form), handle_(handle) {
    if (!SetWindowSubclass(handle_, &SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this))) {
        RaiseLastOSError();
    }
}

TControl::~TControl() { RemoveWindowSubclass(handle_, &SubclassProc, 1); }

std::u16string TControl::Text() const {
    const int length = GetWindowTextLengthW(handle_);
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(handle_, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    // Cut to what was really copied, since the length asked for first may be larger than the text.
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void TControl::SetText(std::u16string_view text) {
    const std::u16string terminated(text);
    SetWindowTextW(handle_, Wide(terminated));
}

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
    // After an error the message still gets its default handling.
    return failed ? DefSubclassProc(window, msg, wParam, lParam) : result;
}
