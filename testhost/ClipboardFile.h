#pragma once
// Reads the picture another program put on the clipboard, as a program that pastes would.

#include <string>

// Each writes one of the clipboard's formats to a file and returns an empty string on success,
// else what went wrong.

// The device-independent bitmap (CF_DIB) as a .bmp file.
std::string SaveClipboardBitmap(const std::wstring& path);
// The bytes of the registered format "PNG", as they are.
std::string SaveClipboardPng(const std::wstring& path);
// The enhanced metafile (CF_ENHMETAFILE) played onto a white bitmap of its frame's size in
// pixels of its reference device, as a .bmp file.
std::string SaveClipboardMetafile(const std::wstring& path);
