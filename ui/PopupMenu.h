#pragma once
// A pop-up menu: items with captions and click handlers, shown at a point of the screen. A
// chosen item's handler runs after the menu has closed.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WinGuards.h"

class TPopupMenu {
public:
    // Raises EOSError when the system has no menu for us.
    TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;

    HMENU Handle() const noexcept { return menu_.get(); }
    // Appends an item; its caption may carry an access key ("&Save as...").
    void Add(const std::u16string& caption, std::function<void()> onClick);
    size_t Count() const noexcept { return clicks_.size(); }

    // Shows the menu at the screen point for owner's window and runs the chosen item's
    // handler. Returns whether an item was chosen.
    bool Popup(HWND owner, POINT screen);

private:
    TMenuHandle menu_;
    std::vector<std::function<void()>> clicks_;
};
