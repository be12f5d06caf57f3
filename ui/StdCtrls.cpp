/*
 * Turns the notification codes carried by CN_COMMAND into calls of the event members, and gives
 * every other message to Inherited.
 */
#include "StdCtrls.h"

LRESULT TButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CN_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (OnClick) OnClick(*this);
        return 0;
    }
    return Inherited(msg, wParam, lParam);
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CN_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        if (OnChange) OnChange(*this);
        // The notification ends here even when no handler is set.
        return 0;
    }
    if (msg == CN_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
        if (OnExit) OnExit(*this);
        return 0;
    }
    return Inherited(msg, wParam, lParam);
}

void TMemo::SetLines(std::u16string_view text) {
    // The edit control breaks lines at CR LF only.
    std::u16string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines += u"\r\n";
            // Skips the LF of a CR LF pair, already written as one break: "a\r\nb\n\nc" gets one
            // break after a, two after b.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            lines += c;
        }
    }
    SetText(lines);
}
