#pragma once
// The file the QR dialog's choices are kept in from one opening to the next (Pixelgram.ini in
// the editor's folder for plugin settings), read and written with the system's profile
// functions. Reading never fails: a missing file, a value that is not a number or not a
// colour, or one out of its range, reads as the default, and the other values still count.

#include <windows.h>

#include <string>

#include "QrChoices.h"

// The settings file in the folder the editor names; empty when it names none.
std::u16string QrSettingsFile(const std::u16string& configFolder);

// The choices kept in file; the defaults for everything it does not hold usably.
TQrChoices ReadQrSettings(const std::u16string& file);

// Replaces what file holds with the choices. Makes the file (as UTF-16, so that any folder
// name survives) and its folder when missing. Raises EOSError when it cannot be written.
void WriteQrSettings(const std::u16string& file, const TQrChoices& choices);
