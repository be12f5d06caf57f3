#pragma once
// Pictures on the Windows clipboard.

#include <windows.h>

#include "Exception.h"
#include "RasterBitmap.h"

// The clipboard could not be opened or would not take the picture.
class EClipboardError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EClipboardError"; }
};

// Replaces the clipboard's contents with the bitmap as a device-independent bitmap (CF_DIB,
// 24 bits per pixel, bottom-up), from which the system offers CF_BITMAP and CF_DIBV5 to
// programs that paste. owner becomes the clipboard's owner; without one a hidden window of
// our own takes that part. The picture is prepared before the clipboard is touched: when
// there is no memory for it, EPictureTooLarge is raised and the clipboard keeps what it had.
// Raises EClipboardError when the clipboard cannot be opened or refuses the data.
void CopyBitmapToClipboard(const TRasterBitmap& bitmap, HWND owner = nullptr);
