#pragma once
// Reads the picture another program put on the clipboard, as a program that pastes would.

#include <string>

// Writes the clipboard's device-independent bitmap (CF_DIB) as a .bmp file. Returns an empty
// string on success, else what went wrong.
std::string SaveClipboardBitmap(const std::wstring& path);
