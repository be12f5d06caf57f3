#pragma once
// JPEG files through libjpeg: baseline, colour, quality 75 unless told otherwise.

#include <string>

#include "ModuleGrid.h"
#include "PixelView.h"
#include "SymbolShapes.h"

// Encodes the pixels as a baseline colour JPEG. The file appears under its name only when
// complete; raises EFileWriteError when it cannot be written or libjpeg refuses the picture.
void SaveJpegFile(const std::u16string& fileName, const TPixelView& pixels, int quality = 75);

// The symbol's picture as the same file, encoded row by row from its shapes, so that no bitmap
// of it is held: byte for byte the file of its MakeQRBitmap pixels. Raises EPictureTooLarge
// when a side does not fit 32 bits, EFileWriteError as above.
void SaveJpegFile(const std::u16string& fileName, const TModuleGrid& grid,
                  const TSymbolStyle& style, int quality = 75);
