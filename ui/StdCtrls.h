#pragma once
// The plain controls of dialog layouts: labels, buttons, edits (single-line and memo),
// group boxes, panels and bevels. Each wraps the layout's control of that ID; their events
// are the std::function members, called from the reflected notifications.

#include "Controls.h"

// A static text. Its access key moves the focus to the next control in tab order, which the
// layout places right after the label.
class TLabel : public TControl {
public:
    using TControl::TControl;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    TNotifyEvent OnClick;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    // Fired when the text changes, by the user or by code.
    TNotifyEvent OnChange;
    // Fired when the edit loses the focus.
    TNotifyEvent OnExit;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// A multi-line edit: lines of any break (CR LF, LF or CR) are shown as lines.
class TMemo : public TEdit {
public:
    using TEdit::TEdit;
    void SetLines(std::u16string_view text);
};

// Containers of the layout: drawn by the system, no events of their own.
using TGroupBox = TControl;
using TPanel = TControl;
using TBevel = TControl;
