#pragma once
// The symbol as the user takes it away: BMP, JPEG and EMF files and a clipboard picture, each
// dotSize pixels per module plus the corner margin, always drawn proportionally. A failed save
// leaves no partial file under the chosen name and an existing file unchanged.

#include <windows.h>

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "DrawQRCode.h"
#include "Metafiles.h"
#include "ModuleGrid.h"
#include "RasterBitmap.h"

struct TQROutputOptions {
    int32_t DotSize = 10;
    TColor Background = clWhite;
    TColor Foreground = clBlack;
    int32_t CornerThickness = 0;
    // Metafiles only: the drawing kind, the bitmap kind being recorded as rectangles.
    TQRDrawMode Mode = qdmBitmap;
};

// Uncompressed 24-bit BMP, and baseline colour JPEG at quality 75, of a finished bitmap.
// Raise EFileWriteError when the file cannot be written.
void SaveBitmapAsBmp(const std::u16string& fileName, const TRasterBitmap& bitmap);
void SaveBitmapAsJpeg(const std::u16string& fileName, const TRasterBitmap& bitmap);

// Render the grid and write it. Raise EPictureTooLarge (nothing written) when the picture
// cannot be held, EFileWriteError when the file cannot be written.
void SaveQRCodeAsBmp(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options);
void SaveQRCodeAsJpeg(const std::u16string& fileName, const TModuleGrid& grid,
                      const TQROutputOptions& options);
// A file that cannot be written is reported through report under the caption "SaveToFile"
// and not raised; returns whether the file was written.
bool SaveQRCodeAsEmf(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options, const TErrorReporter& report = ShowErrorBox);

// Puts the rendered picture on the clipboard (see CopyBitmapToClipboard). Raises
// EPictureTooLarge or EClipboardError; the clipboard is untouched when the picture cannot
// be built.
void CopyQRCodeToClipboard(const TModuleGrid& grid, const TQROutputOptions& options,
                           HWND owner = nullptr);
