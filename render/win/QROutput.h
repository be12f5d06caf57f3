#pragma once
// The symbol as the user takes it away: BMP, JPEG, EMF, PNG and SVG files and a clipboard
// picture, each dotSize pixels per module plus the corner margin, always drawn proportionally.
// A failed save leaves no partial file under the chosen name and an existing file unchanged.

#include <windows.h>

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "DrawQRCode.h"
#include "Metafiles.h"
#include "ModuleGrid.h"
#include "SymbolShapes.h"

struct TQROutputOptions : TSymbolStyle {
    // Metafiles only: the drawing kind, the bitmap kind being recorded as rectangles.
    TQRDrawMode Mode = qdmBitmap;
};

// Uncompressed 24-bit BMP, and baseline colour JPEG at quality 75, written row by row from the
// grid without a bitmap: the files of MakeQRBitmap's pixels. Raise EPictureTooLarge (nothing
// written) when a side does not fit 32 bits, EFileWriteError when the file cannot be written
// (a BMP file beyond 4 GiB, a JPEG beyond 65,500 pixels a side).
void SaveQRCodeAsBmp(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options);
void SaveQRCodeAsJpeg(const std::u16string& fileName, const TModuleGrid& grid,
                      const TQROutputOptions& options);
// PNG with the screen's resolution, and SVG, written straight from the grid without a bitmap.
// Raise EPictureTooLarge or EFileWriteError as above.
void SaveQRCodeAsPng(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options);
void SaveQRCodeAsSvg(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options);
// The metafile of the drawing mode (see MakeQRMetafile). Raises EPictureTooLarge or
// EFileWriteError as above.
void SaveQRCodeAsEmf(const std::u16string& fileName, const TModuleGrid& grid,
                     const TQROutputOptions& options);

// Puts the picture on the clipboard in three formats at once (see CopyPictureToClipboard): the
// bitmap, the PNG file's bytes, and the metafile of the drawing mode, so vector modes paste as
// vectors. Raises EPictureTooLarge, EFileWriteError or EClipboardError; the clipboard keeps
// what it had when any of the three cannot be built.
void CopyQRCodeToClipboard(const TModuleGrid& grid, const TQROutputOptions& options,
                           HWND owner = nullptr);
