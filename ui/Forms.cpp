#include "Forms.h"

#include <algorithm>

#include "Application.h"
#include "Exception.h"
#include "OSError.h"
#include "PixelLayout.h"

namespace {

// The forms of this module that exist; a window of another module's form is not ours.
std::vector<TForm*>& Forms() {
    static std::vector<TForm*> forms;
    return forms;
}

// Posted to a stay-on-top form when a window below it has taken the focus.
constexpr UINT kRestackMessage = WM_APP + 0x29;
// And once more a moment later: Wine sometimes raises the window with the focus again while
// it handles the display's focus events, without a focus message of its own.
constexpr UINT_PTR kRestackTimer = 0x2901;
constexpr UINT kRestackDelayMs = 150;

constexpr UINT kFirstKeyMessage = 0x100;
constexpr UINT kLastKeyMessage = 0x108;

unsigned CurrentShiftState() {
    unsigned shift = ssNone;
    // A negative result has the high bit set, which means the key is down. GetKeyState tells the
    // state as of the message last taken from the queue, which suits a key event better than the
    // keyboard's state at this instant.
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    return shift;
}

// Whether the window is the form, one of its controls, or a window the form owns (its message
// boxes, its dialogs): those lie above it anyway.
bool BelongsTo(HWND window, HWND form) {
    for (HWND w = GetAncestor(window, GA_ROOT); w != nullptr; w = GetWindow(w, GW_OWNER)) {
        if (w == form) return true;
    }
    return false;
}

// Wine without a window manager raises the X window of every top-level window that takes the
// focus above all others, the stay-on-top ones included: a click into the editor would bury
// the dialog that its own window order keeps above. One hook for the thread watches the
// focus for every stay-on-top form; the form puts itself on top again once the focus has moved.
THookHandle& FocusHook() {
    static THookHandle hook;
    return hook;
}

LRESULT CALLBACK WatchTheFocus(int code, WPARAM wParam, LPARAM lParam) {
    // WM_SETFOCUS comes after the display has raised the window, whichever way the focus came
    // (a click, an activation, a call): what it posts runs after the raise.
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETFOCUS) {
        const HWND window = call->hwnd;
        for (TForm* form : Forms()) {
            if (form->FormStyle() == TFormStyle::fsSystemStayOnTop && form->Visible() &&
                !BelongsTo(window, form->Handle())) {
                PostMessageW(form->Handle(), kRestackMessage, 0, 0);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void WatchTheFocusOfStayOnTopForms() {
    bool any = false;
    for (TForm* form : Forms()) any = any || form->FormStyle() == TFormStyle::fsSystemStayOnTop;
    THookHandle& hook = FocusHook();
    if (any && !hook) {
        hook.reset(SetWindowsHookExW(WH_CALLWNDPROC, WatchTheFocus, nullptr, GetCurrentThreadId()));
    } else if (!any) {
        hook.reset();
    }
}

}  // namespace

TForm::TForm(int dialogId, HINSTANCE module) : module_(module) {
    // No owner window: the form is a top-level window of its own.
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(dialogId), nullptr, &DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (window == nullptr) RaiseLastOSError();
    // WM_INITDIALOG has already arrived during the call above and set handle_; from here on
    // window_ owns the window.
    window_.reset(window);
    handle_ = window;
    Forms().push_back(this);
    Application.MessagePreview = &TakeQueuedMessage;
}

bool TForm::TakeQueuedMessage(MSG& msg) {
    TForm* form = FromWindow(msg.hwnd);
    // Thread messages, which have no window, and messages for windows of no listed form go back to
    // the loop.
    if (form == nullptr) return false;
    const bool handled = Application.Guard([&] { return form->PreviewMessage(msg); }, true);
    // IsDialogMessageW dispatches what it takes, so after true the loop must not dispatch the
    // message again.
    return handled || IsDialogMessageW(form->Handle(), &msg);
}

TForm::~TForm() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    WatchTheFocusOfStayOnTopForms();
    // The messages of the window's destruction find no form any more.
    SetWindowLongPtrW(handle_, DWLP_USER, 0);
    controls_.clear();
}

TForm* TForm::FromWindow(HWND window) noexcept {
    if (window == nullptr) return nullptr;
    // GA_ROOT follows parents but not owners, so a popup that a form merely owns does not count as
    // part of it.
    HWND root = GetAncestor(window, GA_ROOT);
    for (TForm* form : Forms()) {
        if (form->handle_ == root) return form;
    }
    return nullptr;
}

void TForm::Constructed() {
    if (OnCreate) OnCreate(*this);
}

void TForm::Show() { ShowWindow(handle_, SW_SHOWNORMAL); }

void TForm::Hide() { ShowWindow(handle_, SW_HIDE); }

bool TForm::Visible() const noexcept { return IsWindowVisible(handle_) != FALSE; }

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    // Hidden, not destroyed: the object and its controls keep their state, and Show brings the
    // form back.
    if (canClose) Hide();
}

void TForm::SetFormStyle(TFormStyle style) {
    style_ = style;
    if (style == TFormStyle::fsSystemStayOnTop) {
        PutOnTop();
    } else {
        SetWindowPos(handle_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        topMark_.reset();
    }
    WatchTheFocusOfStayOnTopForms();
}

void TForm::Restack() {
    if (style_ == TFormStyle::fsSystemStayOnTop && Visible()) PutOnTop();
}

void TForm::PutOnTop() {
    // Wine moves the windows a form owns that lie above it (its hint's tooltip, a preview) to
    // the top first and links the form below them; the form then stays on top only if the
    // window below it does. A hidden stay-on-top mark put first is that window. It also makes
    // the move real for a form that is on top already, which the system would skip and tell
    // the display nothing of.
    if (!topMark_) {
        topMark_.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                       L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       nullptr, nullptr));
    }
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(topMark_.get(), HWND_TOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, flags);
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    // A loop that waits for its next message looks at the result again.
    if (result != mrNone) PostMessageW(handle_, WM_NULL, 0, 0);
}

bool TForm::PreviewMessage(const MSG& msg) {
    if (msg.message < kFirstKeyMessage || msg.message > kLastKeyMessage) return false;
    // A message to the form's own window skips the hook, which is for controls; a control's
    // message meets the hook before OnKeyDown.
    if (msg.hwnd != handle_ && ControlKeyHook(msg.hwnd, msg)) return true;
    if (KeyPreview && OnKeyDown && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
        // The handler gets a copy. Setting it to 0 swallows the key; any other change has no
        // effect on the message that goes on.
        WORD key = static_cast<WORD>(msg.wParam);
        OnKeyDown(*this, key, CurrentShiftState());
        if (key == 0) return true;
    }
    return false;
}

bool TForm::ControlKeyHook(HWND, const MSG&) { return false; }

HWND TForm::Control(int id) const {
    HWND control = GetDlgItem(handle_, id);
    if (control == nullptr) {
        const std::string text = "The dialog layout has no control " + std::to_string(id);
        // The text is plain ASCII, so widening it character by character gives correct UTF-16.
        throw EInvalidOperation(std::u16string(text.begin(), text.end()));
    }
    return control;
}

void TForm::LayOutInPixels(int dialogId, int dropHeight) {
    font_ = ApplyPixelLayout(handle_, module_, dialogId, dropHeight);
}

TControl* TForm::BoundControl(HWND window) const noexcept {
    for (const auto& control : controls_) {
        if (control->Handle() == window) return control.get();
    }
    return nullptr;
}

TControl* TForm::BoundControlWithId(int id) const noexcept {
    for (const auto& control : controls_) {
        if (control->Id() == id) return control.get();
    }
    return nullptr;
}

void TForm::RaiseNoBoundControl(int id) {
    const std::string text = "The form has no control of that kind bound to " + std::to_string(id);
    throw EInvalidOperation(std::u16string(text.begin(), text.end()));
}

INT_PTR TForm::Reflect(UINT msg, WPARAM wParam, LPARAM lParam, HWND control) {
    // Sending waits for the control, so structures behind lParam stay valid and its answer comes
    // back. WM_COMMAND, 0x111, arrives there as 0xBD11.
    return SendMessageW(control, msg + CN_BASE, wParam, lParam);
}

INT_PTR TForm::FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
        case kRestackMessage:
            Restack();
            SetTimer(handle_, kRestackTimer, kRestackDelayMs, nullptr);
            return TRUE;
        case WM_TIMER:
            if (wParam != kRestackTimer) break;
            KillTimer(handle_, kRestackTimer);
            Restack();
            return TRUE;
        case WM_CLOSE:
            Close();
            return TRUE;
        case WM_GETFONT:
            // The dialog manager answers with the template's font, not the one laid out.
            if (!font_) break;
            SetWindowLongPtrW(handle_, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(font_.get()));
            return TRUE;
        case WM_COMMAND: {
            HWND control = reinterpret_cast<HWND>(lParam);
            if (control != nullptr && BoundControl(control) != nullptr) {
                Reflect(msg, wParam, lParam, control);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {  // Escape, or a plain Cancel button
                Close();
                return TRUE;
            }
            break;
        }
        case WM_NOTIFY: {
            HWND control = reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
            if (BoundControl(control) == nullptr) break;
            SetWindowLongPtrW(handle_, DWLP_MSGRESULT, Reflect(msg, wParam, lParam, control));
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_MENU || BoundControl(item->hwndItem) == nullptr) break;
            Reflect(msg, wParam, lParam, item->hwndItem);
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            HWND control = item->CtlType == ODT_MENU ? nullptr : GetDlgItem(handle_, item->CtlID);
            if (control == nullptr || BoundControl(control) == nullptr) break;
            Reflect(msg, wParam, lParam, control);
            return TRUE;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_HSCROLL:
        case WM_VSCROLL: {
            HWND control = reinterpret_cast<HWND>(lParam);
            if (control == nullptr || BoundControl(control) == nullptr) break;
            const INT_PTR result = Reflect(msg, wParam, lParam, control);
            if (result != 0) return result;  // a brush for the colour messages
            break;
        }
        default:
            break;
    }
    handled = false;
    return FALSE;
}

INT_PTR CALLBACK TForm::DialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // This runs inside the TForm constructor, before any derived part exists, so it only
        // stores the links between window and object.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<TForm*>(lParam)->handle_ = window;
        return TRUE;
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages sent before WM_INITDIALOG, or after the destructor has cleared the slot, find no
    // form.
    if (form == nullptr) return FALSE;
    return Application.Guard(
        [&] {
            bool handled = false;
            const INT_PTR result = form->FormMessage(msg, wParam, lParam, handled);
            return handled ? result : FALSE;
        },
        INT_PTR{FALSE});
}
