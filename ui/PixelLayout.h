#pragma once
// Dialog layouts whose coordinates are pixels at 96 dpi rather than dialog units. Dialog
// units only give exact pixels when the font's base units divide them evenly; a layout
// written in pixels is read back from its template and every control is placed where the
// template says, scaled by the screen's resolution: MulDiv(v, dpi, 96) for every edge, so
// rectangles that touch at 96 dpi still touch and never overlap. The template's own size is
// the form's client size, its font the form's font at the same scale.

#include <windows.h>

#include <string>
#include <vector>

#include "WinGuards.h"

struct TLayoutItem {
    int Id;
    RECT Rect;  // pixels at 96 dpi: left, top, right, bottom
};

struct TDialogLayout {
    SIZE ClientSize{};   // pixels at 96 dpi
    int FontPoints = 0;  // 0 when the template names no font
    std::u16string FontFace;
    std::vector<TLayoutItem> Items;  // in template order
};

// Reads a DIALOGEX template.
TDialogLayout ReadDialogLayout(HINSTANCE module, int dialogId);

// Gives the form and every control the template's font at its 96-dpi pixel height scaled,
// then places the form and every control of the template at its scaled pixel rectangle. A
// drop-down list's height is its closed field's height; its list drops below by dropHeight
// pixels (at 96 dpi). A label is never lower than a line of its text: the font's cell grows
// a little faster than the scale where the pixels round. Returns the font, which must
// outlive the form's window.
[[nodiscard]] TFontHandle ApplyPixelLayout(HWND form, HINSTANCE module, int dialogId,
                                           int dropHeight = 150);

// The screen's resolution in pixels per inch (96 at 100 %, 144 at 150 %).
int ScreenDpi();
// Pixels at 96 dpi on this screen: MulDiv(pixels, dpi, 96).
int ScalePixels(int pixels);
// Each edge scaled.
RECT ScaleRect(const RECT& rect);
// A template font's height in pixels at 96 dpi (negative: the characters' height).
int FontHeightAt96(int points);
// The height of a line of text in that font (its cell height).
int LineHeight(HFONT font);
