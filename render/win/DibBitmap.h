#pragma once
// A TRasterBitmap whose pixels live in a DIB section, so GDI can draw on it (select its
// Handle into a memory DC, see TBitmapDC) and the clipboard and file writers can take it.

#include <windows.h>

#include "RasterBitmap.h"

class TDibBitmap final : public TRasterBitmap {
public:
    using TRasterBitmap::TRasterBitmap;
    // The DIB section, null while the bitmap is empty. Owned by the bitmap.
    HBITMAP Handle() const;

protected:
    std::unique_ptr<TPixelStore> Allocate(int32_t width, int32_t height) override;
};
