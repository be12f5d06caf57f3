#pragma once
// The file the QR dialog's choices are kept in from one opening to the next (Pixelgram.ini in
// the editor's folder for plugin settings), read and written with the system's profile
// functions. A missing file, a value that is not a number or not a colour, or one out of its
// range, reads as the default, and the other values still count.

#include <windows.h>

#include <string>

#include "Exception.h"
#include "QrChoices.h"

// The settings file in the folder the editor names; empty when it names none.
std::u16string QrSettingsFile(const std::u16string& configFolder);

// A settings file that is there but cannot be opened (another program holds it without
// sharing it, or no one may read it). The defaults it leaves must not be written over it.
class EQrSettingsUnreadable : public Exception {
public:
    EQrSettingsUnreadable(const std::u16string& file, DWORD errorCode);
    const char* ClassName() const noexcept override { return "EQrSettingsUnreadable"; }
};

// The choices kept in file; the defaults for everything it does not hold usably. Raises
// EQrSettingsUnreadable when the file exists but cannot be opened for reading.
TQrChoices ReadQrSettings(const std::u16string& file);

// Replaces what file holds with the choices. Makes the file (as UTF-16, so that any folder
// name survives) and its folder when missing; a file in another encoding is first rewritten
// as UTF-16 with everything it holds. Raises EOSError or EFileWriteError when it cannot be
// written.
void WriteQrSettings(const std::u16string& file, const TQrChoices& choices);
