#include "ComboBox.h"

#include <windowsx.h>

#include "WideText.h"
#include "WinGuards.h"

void TItemPainter::Fill(const RECT& rect) const {
    const TBrushHandle brush(CreateSolidBrush(BrushColor));
    ::FillRect(Dc, &rect, brush.get());
}

void TItemPainter::TextOut(int x, int y, std::u16string_view text) const {
    // The old mode and colour go back afterwards, since the device context belongs to the caller.
    const int mode = SetBkMode(Dc, TRANSPARENT);
    const COLORREF color = SetTextColor(Dc, FontColor);
    ::TextOutW(Dc, x, y, reinterpret_cast<const wchar_t*>(text.data()),
               static_cast<int>(text.size()));
    SetTextColor(Dc, color);
    SetBkMode(Dc, mode);
}

int TItemPainter::TextWidth(std::u16string_view text) const {
    SIZE size{};
    GetTextExtentPoint32W(Dc, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &size);
    return size.cx;
}

TComboBox::TComboBox(TForm& form, HWND handle)
    : TControl(form, handle),
      itemHeight_(static_cast<int>(SendMessageW(handle, CB_GETITEMHEIGHT, 0, 0))) {}

void TComboBox::AddItem(std::u16string_view text, LPARAM data) {
    // A view need not end in a zero, which CB_ADDSTRING requires, so the text is copied.
    const std::u16string item(text);
    const LRESULT index =
        SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
    // Uses the index the list returned, because a sorted list may insert the item anywhere. A
    // negative result means it was not added.
    if (index >= 0) SendMessageW(Handle(), CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

int TComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::u16string TComboBox::Item(int index) const {
    const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // One more for the terminating zero, which the resize drops: "Red" has length 3, a buffer of 4
    // and ends at size 3.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

LPARAM TComboBox::ItemData(int index) const {
    // An index out of range gives CB_ERR (-1), which looks the same as stored data of -1.
    return SendMessageW(Handle(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}

int TComboBox::ItemIndex() const {
    return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBox::SetListHeight(int height) {
    // A closed list's window is its field; the height it is given beyond that is the list's.
    RECT field{};
    GetWindowRect(Handle(), &field);
    SetWindowPos(Handle(), nullptr, 0, 0, field.right - field.left,
                 field.bottom - field.top + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TComboBox::SetItemHeight(int height) {
    itemHeight_ = height;
    // A variable-height list takes its heights from OnMeasureItem, item by item.
    if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & CBS_OWNERDRAWVARIABLE) == 0) {
        // The 0 addresses the list's items; -1 would mean the selection field.
        SendMessageW(Handle(), CB_SETITEMHEIGHT, 0, height);
    }
}

bool TComboBox::DroppedDown() const {
    return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TComboBox::SelectionChanged() {
    if (OnChange) OnChange(*this);
}

void TComboBox::DrawItem(int index, const RECT& rect, UINT, TItemPainter& painter) {
    painter.Fill(rect);
    if (index >= 0) painter.TextOut(rect.left + 2, rect.top, Item(index));
}

void TComboBox::DrawItemStruct(const DRAWITEMSTRUCT& item) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    TItemPainter painter(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW),
                         GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // The system passes an item ID of all ones for an empty list; the cast makes it -1, which
    // DrawItem checks for.
    const int index = static_cast<int>(item.itemID);
    if (OnDrawItem) {
        OnDrawItem(*this, index, item.rcItem, item.itemState, painter);
    } else {
        DrawItem(index, item.rcItem, item.itemState, painter);
        // An OnDrawItem handler gets no focus rectangle from here; it has the state to draw its
        // own.
        if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
    }
}

LRESULT TComboBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CN_COMMAND:
            if (HIWORD(wParam) == CBN_SELCHANGE) SelectionChanged();
            return 0;
        case CN_MEASUREITEM: {
            auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // A handler that leaves the height alone, or none at all, gives the item itemHeight_.
            int height = itemHeight_;
            if (OnMeasureItem) OnMeasureItem(*this, static_cast<int>(item.itemID), height);
            item.itemHeight = static_cast<UINT>(height);
            return TRUE;
        }
        case CN_DRAWITEM:
            DrawItemStruct(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        default:
            return Inherited(msg, wParam, lParam);
    }
}
