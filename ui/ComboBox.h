#pragma once
// Drop-down lists. Owner-drawn lists (fixed or variable item heights, chosen by the layout's
// style) ask OnMeasureItem for heights and OnDrawItem for painting; the painter they get has
// the selection colours already chosen, as a list's own drawing would use them.

#include <string>
#include <string_view>

#include "Controls.h"

// What an owner-drawn item is painted with: the item's device context, a brush colour and a
// font colour (both COLORREF), and the list's font. Fill and TextOut use them.
class TItemPainter {
public:
    TItemPainter(HDC dc, COLORREF brush, COLORREF font)
        : Dc(dc), BrushColor(brush), FontColor(font) {}
    void Fill(const RECT& rect) const;
    void TextOut(int x, int y, std::u16string_view text) const;
    int TextWidth(std::u16string_view text) const;

    HDC Dc;
    COLORREF BrushColor;
    COLORREF FontColor;
};

class TComboBox : public TControl {
public:
    TComboBox(TForm& form, HWND handle);

    void AddItem(std::u16string_view text, LPARAM data = 0);
    int Count() const;
    std::u16string Item(int index) const;
    LPARAM ItemData(int index) const;
    // -1 when nothing is selected. Setting it fires no change event.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Height of the list's items (a variable-height list: the height OnMeasureItem starts from).
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    // The open list's height in pixels, its border included; the field keeps its own.
    void SetListHeight(int height);
    bool DroppedDown() const;

    TNotifyEvent OnChange;
    std::function<void(TComboBox& sender, int index, int& height)> OnMeasureItem;
    std::function<void(TComboBox& sender, int index, const RECT& rect, UINT state,
                       TItemPainter& painter)>
        OnDrawItem;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A change of selection by the user; the default fires OnChange.
    virtual void SelectionChanged();
    // Paints an item without OnDrawItem: the item's text at the left.
    virtual void DrawItem(int index, const RECT& rect, UINT state, TItemPainter& painter);

private:
    void DrawItemStruct(const DRAWITEMSTRUCT& item);
    int itemHeight_;
};
