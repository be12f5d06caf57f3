/*
 * Makes pages out of a Windows tab control by showing and hiding groups of sibling windows. The
 * captions and the control lists sit in two vectors whose index is also the tab's index, so
 * AddPage extends all three together. A click, SelectPage and an access key all end in ShowPage
 * and report OnChange when the page changes; SetActivePage shows a page silently.
 */
#include "PageControl.h"

#include <commctrl.h>

#include <cwctype>

#include "WinGuards.h"

int TPageControl::AddPage(std::u16string_view caption) {
    const int index = static_cast<int>(pages_.size());
    std::u16string text(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = reinterpret_cast<wchar_t*>(text.data());
    SendMessageW(Handle(), TCM_INSERTITEMW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&item));
    pages_.emplace_back();
    captions_.push_back(std::move(text));
    // A further tab can start a new row and so shrink the display area, so the region is cut
    // again.
    ClipDisplayArea();
    return index;
}

void TPageControl::SetPageControls(int index, std::vector<HWND> controls) {
    const RECT area = DisplayRect();
    HWND parent = GetParent(Handle());
    for (HWND control : controls) {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        // The offset is added to where the control is now: with an area origin of 4, 24 a control
        // at 10, 10 lands at 14, 34. Giving it to a page again would move it again.
        SetWindowPos(control, nullptr, rect.left + area.left, rect.top + area.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pages_.at(static_cast<size_t>(index)) = std::move(controls);
    ShowPage(ActivePage() < 0 ? 0 : ActivePage());
}

RECT TPageControl::DisplayRect() const {
    RECT rect{};
    GetClientRect(Handle(), &rect);
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    MapWindowPoints(Handle(), GetParent(Handle()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int TPageControl::ActivePage() const {
    return static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
}

void TPageControl::SetActivePage(int index) {
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page must be switched here.
    SendMessageW(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowPage(index);
}

void TPageControl::SelectPage(int index) {
    if (index == ActivePage()) return;
    SetActivePage(index);
    if (OnChange) OnChange(*this);
}

bool TPageControl::SelectByAccessKey(wchar_t key) {
    for (size_t i = 0; i < captions_.size(); ++i) {
        const std::u16string& caption = captions_[i];
        const size_t amp = caption.find(u'&');
        // Only the first ampersand counts, and one at the very end marks no key.
        if (amp == std::u16string::npos || amp + 1 >= caption.size()) continue;
        if (std::towupper(static_cast<wint_t>(caption[amp + 1])) !=
            std::towupper(static_cast<wint_t>(key))) {
            continue;
        }
        SetFocus(Handle());
        SelectPage(static_cast<int>(i));
        return true;
    }
    return false;
}

void TPageControl::ShowPage(int index) {
    for (size_t i = 0; i < pages_.size(); ++i) {
        const int show = static_cast<int>(i) == index ? SW_SHOWNA : SW_HIDE;
        for (HWND control : pages_[i]) ShowWindow(control, show);
    }
}

void TPageControl::ClipDisplayArea() {
    RECT client{};
    GetClientRect(Handle(), &client);
    RECT inner = client;
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
    TRegionHandle outline(CreateRectRgnIndirect(&client));
    const TRegionHandle hole(CreateRectRgnIndirect(&inner));
    // The client area minus the display area: in the hole the tab control neither paints nor takes
    // the mouse.
    CombineRgn(outline.get(), outline.get(), hole.get(), RGN_DIFF);
    // The window owns the region once it has taken it.
    if (SetWindowRgn(Handle(), outline.get(), TRUE)) outline.release();
}

LRESULT TPageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE) {
        // The tab control has already moved its selection when this notification comes.
        ShowPage(ActivePage());
        if (OnChange) OnChange(*this);
        return 0;
    }
    return Inherited(msg, wParam, lParam);
}
