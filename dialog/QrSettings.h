#pragma once
// What the QR dialog remembers from one opening to the next, and the file it is kept in
// (Pixelgram.ini in the editor's folder for plugin settings), read and written with the
// system's profile functions. A missing file, a value that is not a number or not a colour,
// reads as the default, and the other values still count. Whether a number is in range is for
// the dialog to judge, which knows its controls' ranges.

#include <windows.h>

#include <string>

#include "ColorBox.h"
#include "Exception.h"

struct TQrSettings {
    int Encoding = 0;
    int QuietZone = 4;
    int ErrorCorrectionLevel = 0;
    int DrawingMode = 0;
    int CornerThickness = 0;
    COLORREF Background = RGB(255, 255, 255);
    COLORREF Foreground = RGB(0, 0, 0);
    TCustomColors BackgroundCustomColors{};
    TCustomColors ForegroundCustomColors{};
    int DotSize = 10;
    // The folder the save dialog showed last; empty for the system's choice.
    std::u16string SaveFolder;
    // The save dialog's file type, numbered from 1.
    int SaveFilterIndex = 1;
    // The preview window's size in pixels (its frame, not maximized); 0 x 0 as designed.
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    bool PreviewMaximized = false;

    bool operator==(const TQrSettings&) const = default;
};

// The settings file in the folder the editor names; empty when it names none.
std::u16string QrSettingsFile(const std::u16string& configFolder);

// A settings file that is there but cannot be opened (another program holds it without
// sharing it, or no one may read it). The defaults it leaves must not be written over it.
class EQrSettingsUnreadable : public Exception {
public:
    EQrSettingsUnreadable(const std::u16string& file, DWORD errorCode);
    const char* ClassName() const noexcept override { return "EQrSettingsUnreadable"; }
};

// The settings kept in file; the defaults for everything it does not hold usably. Raises
// EQrSettingsUnreadable when the file exists but cannot be opened for reading.
TQrSettings ReadQrSettings(const std::u16string& file);

// Replaces what file holds with settings. Makes the file (as UTF-16, so that any folder
// name survives) and its folder when missing; a file in another encoding is first rewritten
// as UTF-16 with everything it holds. Raises EOSError or EFileWriteError when it cannot be
// written.
void WriteQrSettings(const std::u16string& file, const TQrSettings& settings);
