#pragma once
// A control that the program paints itself: OnPaint gets the device context and the client
// rectangle. It reports clicks and the mouse entering and leaving it, and can show its own
// cursor and a hint (a tooltip) while the mouse is over it. With WS_TABSTOP it takes the
// focus from the keyboard (repainted as it comes and goes, for a focus rectangle), and Enter
// or Space on it is a click.

#include <memory>
#include <string>

#include "Controls.h"
#include "WinGuards.h"

class TPaintBox : public TControl {
public:
    TPaintBox(TForm& form, HWND handle);
    ~TPaintBox() override;

    RECT ClientRect() const;
    // The cursor over the control; null for the default arrow.
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }
    HCURSOR Cursor() const { return cursor_; }
    void SetHint(std::u16string_view hint);
    const std::u16string& Hint() const { return hint_; }
    void SetShowHint(bool show);
    bool ShowHint() const { return showHint_; }
    HWND HintWindow() const { return tooltip_.get(); }
    bool MouseInside() const { return mouseInside_; }

    std::function<void(TPaintBox& sender, HDC dc)> OnPaint;
    TNotifyEvent OnClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    TWindowHandle tooltip_;
    HCURSOR cursor_ = nullptr;
    std::u16string hint_;
    bool showHint_ = false;
    bool mouseInside_ = false;
};
