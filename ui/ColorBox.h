#pragma once
// A drop-down list of colours: a custom entry first ("Custom...", which opens the system's
// colour chooser, starting from the colour chosen now, and then holds the chosen colour), the
// sixteen standard colours and the four extended ones, each drawn as a swatch with its
// readable name. The chooser opens when the custom entry is picked with a click or Enter,
// not when the arrow keys only pass over it.

#include <array>

#include "ComboBox.h"

// The sixteen colours the user keeps in the colour chooser's custom row.
using TCustomColors = std::array<COLORREF, 16>;

class TColorBox : public TComboBox {
public:
    TColorBox(TForm& form, HWND handle);

    // The chosen colour (0x00BBGGRR). While the custom entry waits for the chooser it is
    // still the colour chosen before.
    COLORREF Selected() const { return selected_; }
    // Selects the entry of that colour, or puts the colour into the custom entry.
    void SetSelected(COLORREF color);
    // The chooser's custom row, as the user left it.
    const TCustomColors& CustomColors() const { return customColors_; }
    void SetCustomColors(const TCustomColors& colors) { customColors_ = colors; }

    // After the colour chooser closed with the custom row changed, chosen or not.
    TNotifyEvent OnCustomColorsChange;
    // Replaces the system's colour chooser (tests): returns whether a colour was chosen.
    std::function<bool(TColorBox& sender, COLORREF& color)> OnChooseColor;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void SelectionChanged() override;
    void DrawItem(int index, const RECT& rect, UINT state, TItemPainter& painter) override;

private:
    bool ChooseCustomColor(COLORREF& color);
    void Commit(int index);
    // The custom entry reached but not picked: the entry of the colour in use again.
    void LeaveUnpickedCustom();
    int lastIndex_ = -1;
    bool dropped_ = false;       // the list is down
    bool pickedInList_ = false;  // a click or Enter in the list that is down
    COLORREF selected_ = 0;
    TCustomColors customColors_{};
};
