#pragma once
// Base of the component layer's controls: wraps one control of a form's dialog layout and
// sees its messages first (a window subclass). The form reflects the notifications that a
// control sends to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, ...) back to the control
// as message number + CN_BASE, and the keyboard hook of host-owned forms delivers key
// messages the same way, so a control handles its own events in WndProc.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;

class TForm;
class TControl;

using TNotifyEvent = std::function<void(TControl& sender)>;

class TControl {
public:
    TControl(TForm& form, HWND handle);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const noexcept { return handle_; }
    int Id() const noexcept { return GetDlgCtrlID(handle_); }
    TForm& Form() const noexcept { return form_; }

    // The window text (a label's caption, an edit's contents).
    std::u16string Text() const;
    void SetText(std::u16string_view text);
    void Invalidate() { InvalidateRect(handle_, nullptr, TRUE); }
    // Paints what is invalid now, not when the message loop gets to it.
    void Repaint() {
        Invalidate();
        UpdateWindow(handle_);
    }

protected:
    // Every message of the control, reflected ones included. Errors raised here go to the
    // application's error handler. The default passes the message on.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The control's own handling of a message (the window class's procedure).
    LRESULT Inherited(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    TForm& form_;
    HWND handle_;
};
