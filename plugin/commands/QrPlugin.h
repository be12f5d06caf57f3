#pragma once
// Pixelgram's plugin object: its name, the two menu commands and the toolbar button for the
// first, and the commands themselves: encode the selection in the QR dialog, and the about
// box.

#include "NppPlugin.h"

class TQrPlugin : public TNppPlugin {
public:
    TQrPlugin();

    void OnToolbarReady() override;
    void EncodeSelection();
    void ShowAbout();
};

// The toolbar images' sizes at a screen resolution: 16 and 32 pixels at 96 dpi.
struct TToolbarSizes {
    int BitmapWidth, BitmapHeight, IconWidth, IconHeight;
};
TToolbarSizes ToolbarSizes(int dpiX, int dpiY);
// The selection without its trailing spaces and control characters (U+0000 to U+0020).
std::u16string TrimSelection(std::u16string text);
