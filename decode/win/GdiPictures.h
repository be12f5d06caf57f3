#pragma once
// Grey pictures from GDI: a bitmap's pixels, and a rectangle of a device context.

#include <windows.h>

#include <optional>

#include "GreyPicture.h"

// The pixels of a device-dependent or DIB-section bitmap, whatever its depth. Raises
// EPictureSourceError when GDI cannot give them.
TGreyPicture GreyOfBitmap(HBITMAP bitmap);

// A packed device-independent bitmap of uncompressed rows (the clipboard's CF_DIB: the
// header, its colours, then the rows), a band of rows at a time drawn by GDI onto 32 bits:
// one beyond the read limit is averaged down as it comes and never held whole at 32 bits.
// Empty for a compressed one; raises EPictureSourceError when it is damaged or GDI cannot
// draw it.
std::optional<TGreyPicture> GreyOfPackedDib(const uint8_t* dib, size_t size);

// What the device context shows in the rectangle at (x, y), width × height, copied into a
// bitmap of our own first (layered windows included).
TGreyPicture GreyOfDeviceArea(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);

// An enhanced metafile played onto white at its own frame size in pixels, enlarged by a whole
// factor to at least 600 pixels on its longer side (a symbol drawn as vectors reads better
// enlarged).
TGreyPicture GreyOfMetafile(HENHMETAFILE metafile);
