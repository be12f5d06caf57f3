#include "OwnedDialogs.h"

#include <cwchar>
#include <string>

#include "WindowPlacement.h"

namespace {

// The innermost guard; the hook works for it alone.
TCentredOnOwner* innermost = nullptr;

bool IsDialogWindow(HWND window) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return std::wcscmp(name, L"#32770") == 0;
}

}  // namespace

LRESULT CALLBACK TCentredOnOwner::CentreWhenActivated(int code, WPARAM wParam, LPARAM lParam) {
    TCentredOnOwner* guard = innermost;
    if (code == HCBT_ACTIVATE && guard != nullptr && !guard->placed_) {
        HWND window = reinterpret_cast<HWND>(wParam);
        // Being activated, it has its final size and is not drawn yet.
        if (window != guard->owner_ && IsDialogWindow(window)) {
            guard->placed_ = true;
            CentreOnWindow(window, guard->owner_);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TCentredOnOwner::TCentredOnOwner(HWND owner)
    : owner_(owner),
      outer_(innermost),
      hook_(SetWindowsHookExW(WH_CBT, CentreWhenActivated, nullptr, GetCurrentThreadId())) {
    innermost = this;
}

TCentredOnOwner::~TCentredOnOwner() { innermost = outer_; }

int OwnedMessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    const std::wstring body(text.begin(), text.end());
    const std::wstring title(caption.begin(), caption.end());
    const TCentredOnOwner centred(owner);
    return MessageBoxW(owner, body.c_str(), title.c_str(), type);
}
