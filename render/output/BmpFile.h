#pragma once
// Uncompressed 24-bit BMP files.

#include <string>

#include "ModuleGrid.h"
#include "PixelView.h"
#include "SymbolShapes.h"

// Writes the pixels as a bottom-up, uncompressed true-colour BMP. The file appears under its
// name only when complete; raises EFileWriteError when it cannot be written, or when the picture
// is beyond the 4 GiB that the format's size fields can describe.
void SaveBmpFile(const std::u16string& fileName, const TPixelView& pixels);

// The symbol's picture as the same file, written row by row from its shapes, so that no
// bitmap of it is held: byte for byte the file of its MakeQRBitmap pixels. Raises
// EPictureTooLarge when a side does not fit 32 bits, EFileWriteError as above.
void SaveBmpFile(const std::u16string& fileName, const TModuleGrid& grid,
                 const TSymbolStyle& style);
