/*
 * Makes a child window a surface that handlers paint and react to, with a tooltip of its own.
 * WndProc turns the window's messages into the On... events. The tooltip starts switched off;
 * SetHint changes its text and SetShowHint switches it, in either order. mouseInside_ spans one
 * visit of the mouse: the first move sets it and WM_MOUSELEAVE clears it.
 */
#include "PaintBox.h"

#include <commctrl.h>

#include "ScopeExit.h"

namespace {

TOOLINFOW ToolFor(HWND owner, HWND control, std::u16string& text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    // The tooltip identifies a tool by hwnd and uId together, so adding it and updating its text
    // must use the same pair. The structure only points into text, which has to live until the
    // message is sent.
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = reinterpret_cast<wchar_t*>(text.data());
    return tool;
}

}  // namespace

TPaintBox::TPaintBox(TForm& form, HWND handle) : TControl(form, handle) {
    HWND owner = GetAncestor(handle, GA_ROOT);
    tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   nullptr, nullptr));
    if (tooltip_) {
        std::u16string text;
        text.push_back(u'\0');
        TOOLINFOW tool = ToolFor(owner, handle, text);
        SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tooltip_.get(), TTM_ACTIVATE, FALSE, 0);
    }
}

TPaintBox::~TPaintBox() = default;

RECT TPaintBox::ClientRect() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    return rect;
}

void TPaintBox::SetHint(std::u16string_view hint) {
    hint_ = hint;
    // Without a tooltip window the hint is still kept for Hint().
    if (!tooltip_) return;
    std::u16string text = hint_;
    TOOLINFOW tool = ToolFor(GetAncestor(Handle(), GA_ROOT), Handle(), text);
    SendMessageW(tooltip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TPaintBox::SetShowHint(bool show) {
    showHint_ = show;
    if (tooltip_) SendMessageW(tooltip_.get(), TTM_ACTIVATE, show ? TRUE : FALSE, 0);
}

void TPaintBox::Paint() {
    PAINTSTRUCT paint{};
    // Done even without a handler: BeginPaint validates the area, and otherwise WM_PAINT would
    // keep coming.
    HDC dc = BeginPaint(Handle(), &paint);
    // Each BeginPaint needs its EndPaint, also when OnPaint throws.
    const TScopeExit end([this, &paint] { EndPaint(Handle(), &paint); });
    if (OnPaint) OnPaint(*this, dc);
}

LRESULT TPaintBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // 1 says that the background is done, so nothing is wiped before OnPaint, which must
            // then cover the area itself.
            return OnPaint ? 1 : Inherited(msg, wParam, lParam);
        case CN_COMMAND:
            // A static control sends this only with SS_NOTIFY in its style.
            if (HIWORD(wParam) == STN_CLICKED && OnClick) OnClick(*this);
            return 0;
        case WM_GETDLGCODE: {
            // Enter and Space come to the control instead of the dialog's buttons; Tab and
            // the arrows stay the dialog's.
            const auto* message = reinterpret_cast<const MSG*>(lParam);
            // lParam is null when the question is a general one and not about a certain key.
            if (message != nullptr && message->message == WM_KEYDOWN &&
                (message->wParam == VK_RETURN || message->wParam == VK_SPACE)) {
                return DLGC_WANTMESSAGE;
            }
            return 0;
        }
        case WM_KEYDOWN:
            if ((wParam == VK_RETURN || wParam == VK_SPACE) && OnClick) {
                OnClick(*this);
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Invalidate();
            break;
        case WM_MOUSEMOVE:
            if (!mouseInside_) {
                mouseInside_ = true;
                // One request yields one WM_MOUSELEAVE, so it is made anew at each entry.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
                TrackMouseEvent(&track);
                if (OnMouseEnter) OnMouseEnter(*this);
                // The tooltip saw this move before the hint was switched on: show it again.
                if (tooltip_ && showHint_) {
                    MSG move{Handle(), msg, wParam, lParam, 0, {}};
                    SendMessageW(tooltip_.get(), TTM_RELAYEVENT, 0,
                                 reinterpret_cast<LPARAM>(&move));
                }
            }
            break;
        case WM_MOUSELEAVE:
            mouseInside_ = false;
            if (OnMouseLeave) OnMouseLeave(*this);
            return 0;
        case WM_SETCURSOR:
            // The low word is the hit-test code. TRUE ends the handling; otherwise the class's
            // cursor could replace this one.
            if (cursor_ != nullptr && LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(cursor_);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return Inherited(msg, wParam, lParam);
}
