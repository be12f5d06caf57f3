#pragma once
// Pictures on the Windows clipboard.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "Exception.h"
#include "SymbolShapes.h"

// The clipboard could not be opened or would not take the picture.
class EClipboardError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EClipboardError"; }
};

// One picture in the formats that programs paste.
struct TClipboardPicture {
    const TSymbolShapes& Shapes;      // the picture, drawn as the bitmap
    const std::vector<uint8_t>& Png;  // a PNG file's bytes; empty for none
    HENHMETAFILE Metafile = nullptr;  // copied for the clipboard; null for none
};

// Replaces the clipboard's contents, in one opening, with the picture as a device-independent
// bitmap (CF_DIB, bottom-up, one bit per pixel with the picture's two colours in its palette;
// the system offers CF_BITMAP and CF_DIBV5 from it), the PNG bytes under the registered format
// "PNG", and the metafile as CF_ENHMETAFILE. owner becomes the clipboard's owner; without one a
// hidden window of our own takes that part. Everything is prepared before the clipboard is touched:
// when there is no memory for it, EPictureTooLarge is raised and the clipboard keeps what it had.
// Raises EClipboardError when another program keeps the clipboard open for more than about a second
// (which leaves it as it was), or when the clipboard refuses a format, after which it is left empty
// rather than holding part of the picture.
void CopyPictureToClipboard(const TClipboardPicture& picture, HWND owner = nullptr);
