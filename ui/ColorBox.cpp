#include "ColorBox.h"

#include <commdlg.h>

#include <array>

#include "OwnedDialogs.h"
#include "WinGuards.h"

namespace {

struct TNamedColor {
    const char16_t* Name;
    COLORREF Color;
};

// The constructor adds this entry first, so index 0 holds as long as the list is not sorted.
constexpr int kCustom = 0;
// Posted to the list itself: the chooser opens once the drop-down has closed.
constexpr UINT CM_CHOOSECUSTOM = WM_APP + 0x3C1;

constexpr std::array<TNamedColor, 20> kColors = {{
    {u"Black", RGB(0, 0, 0)},
    {u"Maroon", RGB(128, 0, 0)},
    {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},
    {u"Navy", RGB(0, 0, 128)},
    {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},
    {u"Gray", RGB(128, 128, 128)},
    {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},
    {u"Lime", RGB(0, 255, 0)},
    {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},
    {u"Fuchsia", RGB(255, 0, 255)},
    {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)},
    {u"Money Green", RGB(192, 220, 192)},
    {u"Sky Blue", RGB(166, 202, 240)},
    {u"Cream", RGB(255, 251, 240)},
    {u"Medium Gray", RGB(160, 160, 164)},
}};

}  // namespace

TColorBox::TColorBox(TForm& form, HWND handle) : TComboBox(form, handle) {
    AddItem(u"Custom...", static_cast<LPARAM>(RGB(0, 0, 0)));
    for (const TNamedColor& entry : kColors) AddItem(entry.Name, static_cast<LPARAM>(entry.Color));
    // Finds Black at index 1, although the custom entry holds the same colour at this point.
    SetSelected(RGB(0, 0, 0));
}

// Reads the colour from the entry's item data, so a new custom colour must be stored there before
// this is called.
void TColorBox::Commit(int index) {
    lastIndex_ = index;
    selected_ = static_cast<COLORREF>(ItemData(index));
    Invalidate();
}

void TColorBox::SetSelected(COLORREF color) {
    // Starts at 1 to pass over the custom entry: RGB(255, 0, 0) selects Red, while RGB(1, 2, 3)
    // matches nothing and goes into entry 0.
    for (int i = 1; i < Count(); ++i) {
        if (static_cast<COLORREF>(ItemData(i)) == color) {
            SetItemIndex(i);
            Commit(i);
            return;
        }
    }
    SendMessageW(Handle(), CB_SETITEMDATA, kCustom, static_cast<LPARAM>(color));
    SetItemIndex(kCustom);
    Commit(kCustom);
}

void TColorBox::SelectionChanged() {
    // Passing over the custom entry changes nothing yet: it waits for a click or Enter.
    if (ItemIndex() == kCustom) return;
    // Committed before the base class fires OnChange, so that a handler reading Selected gets the
    // new colour.
    Commit(ItemIndex());
    TComboBox::SelectionChanged();
}

void TColorBox::LeaveUnpickedCustom() {
    // When lastIndex_ is the custom entry itself, its colour is the one in use and the selection
    // stays.
    if (ItemIndex() == kCustom && lastIndex_ != kCustom) SetItemIndex(lastIndex_);
}

bool TColorBox::ChooseCustomColor(COLORREF& color) {
    if (OnChooseColor) return OnChooseColor(*this, color);
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = GetAncestor(Handle(), GA_ROOT);
    choose.rgbResult = color;  // the colour in use: the user starts from what they see
    choose.lpCustColors = customColors_.data();
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    const TCentredOnOwner centred(choose.hwndOwner);
    if (!ChooseColorW(&choose)) return false;
    color = choose.rgbResult;
    return true;
}

LRESULT TColorBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CN_COMMAND:
            switch (HIWORD(wParam)) {
                case CBN_DROPDOWN:
                    dropped_ = true;
                    pickedInList_ = false;
                    break;
                case CBN_SELENDOK:
                    // Noted here because the close-up reads it to tell a pick from a list closed
                    // without one.
                    if (dropped_) pickedInList_ = true;
                    break;
                case CBN_CLOSEUP:
                    dropped_ = false;
                    if (pickedInList_ && ItemIndex() == kCustom) {
                        PostMessageW(Handle(), CM_CHOOSECUSTOM, 0, 0);
                    } else {
                        LeaveUnpickedCustom();
                    }
                    pickedInList_ = false;
                    break;
                case CBN_KILLFOCUS:
                    // While the list is down, the close-up decides instead.
                    if (!dropped_) LeaveUnpickedCustom();
                    break;
                default:
                    break;
            }
            // The notification still goes on to TComboBox below, which turns CBN_SELCHANGE into
            // SelectionChanged.
            break;
        case WM_GETDLGCODE: {
            // Enter on the custom entry is the list's: it opens the chooser.
            const auto* message = reinterpret_cast<const MSG*>(lParam);
            const LRESULT code = TComboBox::WndProc(msg, wParam, lParam);
            // The message is null when the dialog asks in general and not about one key.
            if (message != nullptr && message->message == WM_KEYDOWN &&
                message->wParam == VK_RETURN && ItemIndex() == kCustom && !DroppedDown()) {
                return code | DLGC_WANTMESSAGE;
            }
            return code;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN && ItemIndex() == kCustom && !DroppedDown()) {
                PostMessageW(Handle(), CM_CHOOSECUSTOM, 0, 0);
                return 0;
            }
            break;
        default:
            break;
    }
    if (msg != CM_CHOOSECUSTOM) return TComboBox::WndProc(msg, wParam, lParam);
    // The message was posted, so the selection may have moved on before it arrived.
    if (ItemIndex() != kCustom) return 0;
    COLORREF color = selected_;
    // The chooser writes into the custom row directly, even when it is cancelled, so only a copy
    // can show a change.
    const TCustomColors before = customColors_;
    const bool chosen = ChooseCustomColor(color);
    if (customColors_ != before && OnCustomColorsChange) OnCustomColorsChange(*this);
    if (chosen) {
        SendMessageW(Handle(), CB_SETITEMDATA, kCustom, static_cast<LPARAM>(color));
        Commit(kCustom);
        // Calls the base version because this class's own returns early on the custom entry and
        // OnChange would not fire.
        TComboBox::SelectionChanged();
    } else {
        SetItemIndex(lastIndex_);  // cancelled: the colour stays what it was
    }
    return 0;
}

void TColorBox::DrawItem(int index, const RECT& rect, UINT, TItemPainter& painter) {
    painter.Fill(rect);
    if (index < 0) return;
    // An item 16 high gets a swatch of side 12, two pixels from the edges, and its text starts 20
    // from the left.
    const int side = (rect.bottom - rect.top) - 4;
    RECT swatch{rect.left + 2, rect.top + 2, rect.left + 2 + side, rect.top + 2 + side};
    {
        const TBrushHandle frame(CreateSolidBrush(RGB(0, 0, 0)));
        ::FillRect(painter.Dc, &swatch, frame.get());
    }
    // One pixel smaller on each side, so the black square painted first remains as a frame.
    InflateRect(&swatch, -1, -1);
    const TBrushHandle fill(CreateSolidBrush(static_cast<COLORREF>(ItemData(index))));
    ::FillRect(painter.Dc, &swatch, fill.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(painter.Dc, &metrics);
    const int y = rect.top + ((rect.bottom - rect.top) - metrics.tmHeight) / 2;
    painter.TextOut(rect.left + side + 8, y, Item(index));
}
