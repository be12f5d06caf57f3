#include "PopupMenu.h"

#include "OSError.h"
#include "WideText.h"

TPopupMenu::TPopupMenu() : menu_(CreatePopupMenu()) {
    if (!menu_) RaiseLastOSError();
}

void TPopupMenu::Add(const std::u16string& caption, std::function<void()> onClick) {
    // Item IDs are positions from 1, so 0 stays "nothing chosen".
    const UINT_PTR id = clicks_.size() + 1;
    if (!AppendMenuW(menu_.get(), MF_STRING, id, Wide(caption))) RaiseLastOSError();
    clicks_.push_back(std::move(onClick));
}

bool TPopupMenu::Popup(HWND owner, POINT screen) {
    // The menu closes when the user clicks elsewhere only if its owner is the foreground.
    SetForegroundWindow(owner);
    const BOOL id = TrackPopupMenu(menu_.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                   screen.x, screen.y, 0, owner, nullptr);
    PostMessageW(owner, WM_NULL, 0, 0);
    if (id <= 0 || static_cast<size_t>(id) > clicks_.size()) return false;
    if (clicks_[static_cast<size_t>(id) - 1]) clicks_[static_cast<size_t>(id) - 1]();
    return true;
}
