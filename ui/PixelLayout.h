#pragma once
// Dialog layouts whose coordinates are pixels at 96 dpi rather than dialog units. Dialog
// units only give exact pixels when the font's base units divide them evenly; a layout
// written in pixels is read back from its template and every control is placed where the
// template says, scaled by the screen's resolution. The template's own size is the form's
// client size.

#include <windows.h>

#include <vector>

struct TLayoutItem {
    int Id;
    RECT Rect;  // pixels at 96 dpi: left, top, right, bottom
};

// The items of a DIALOGEX template, in template order, and its size in clientSize.
std::vector<TLayoutItem> ReadDialogLayout(HINSTANCE module, int dialogId, SIZE& clientSize);

// Places the form and every control of the template at its pixel rectangle. A drop-down
// list's height is its closed field's height; its list drops below by dropHeight pixels.
void ApplyPixelLayout(HWND form, HINSTANCE module, int dialogId, int dropHeight = 150);

// Pixels at 96 dpi on this screen.
int ScalePixels(int pixels);
