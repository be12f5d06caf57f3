#pragma once
// A tab control with pages. A page is the set of controls shown while its tab is active;
// they are siblings of the tab control, laid out relative to the page and moved onto the
// tab control's display area when they are given to the page. The tab control's window region
// leaves that area out, so the page's controls show through whatever the Z order.

#include <string>
#include <vector>

#include "Controls.h"

class TPageControl : public TControl {
public:
    using TControl::TControl;

    // Adds a page (a tab) without controls; returns its index.
    int AddPage(std::u16string_view caption);
    // Gives a page its controls, laid out relative to the page: they are moved by the
    // display area's origin. Call once all tabs exist (the tabs' row shapes the area).
    void SetPageControls(int index, std::vector<HWND> controls);
    // The display area in the parent's client coordinates.
    RECT DisplayRect() const;
    int ActivePage() const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Shows that page (fires no change event).
    void SetActivePage(int index);
    // Shows that page as a click on its tab does: the change event fires when it is another.
    void SelectPage(int index);
    // A press of Alt with a letter: selects the page whose caption has it as access key.
    bool SelectByAccessKey(wchar_t key);

    TNotifyEvent OnChange;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPage(int index);
    void ClipDisplayArea();
    std::vector<std::vector<HWND>> pages_;
    std::vector<std::u16string> captions_;
};
