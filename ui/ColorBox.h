#pragma once
// A drop-down list of colours: a custom entry first ("Custom...", which opens the system's
// colour chooser and then holds the chosen colour), the sixteen standard colours and the
// four extended ones, each drawn as a swatch with its readable name.

#include "ComboBox.h"

class TColorBox : public TComboBox {
public:
    TColorBox(TForm& form, HWND handle);

    // The selected entry's colour (0x00BBGGRR); black when nothing is selected.
    COLORREF Selected() const;
    // Selects the entry of that colour, or puts the colour into the custom entry.
    void SetSelected(COLORREF color);

    // Replaces the system's colour chooser (tests): returns whether a colour was chosen.
    std::function<bool(TColorBox& sender, COLORREF& color)> OnChooseColor;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void SelectionChanged() override;
    void DrawItem(int index, const RECT& rect, UINT state, TItemPainter& painter) override;

private:
    bool ChooseCustomColor(COLORREF& color);
    int lastIndex_ = -1;
    COLORREF customColors_[16] = {};
};
