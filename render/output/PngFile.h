#pragma once
// PNG pictures of the symbol through libpng: a palette image (1 bit per pixel for the two
// colours) with a pHYs chunk for the given resolution, written row by row from the symbol's
// shapes, so that not even one full-size bitmap is ever held.

#include <cstdint>
#include <string>
#include <vector>

#include "ModuleGrid.h"
#include "SymbolShapes.h"

// Encodes the picture into the sink. Raises EFileWriteError when libpng refuses it, or the
// sink's own error when it cannot take the bytes.
void WritePng(const TSymbolShapes& picture, int32_t pixelsPerInch, const TByteSink& sink);

// The file appears under its name only when complete; raises EPictureTooLarge when the
// picture's sides do not fit 32 bits, EFileWriteError when the file cannot be written.
void SavePngFile(const std::u16string& fileName, const TModuleGrid& grid, const TSymbolStyle& style,
                 int32_t pixelsPerInch = 96);

// The bytes of the same PNG file, for the clipboard.
std::vector<uint8_t> MakePngBytes(const TModuleGrid& grid, const TSymbolStyle& style,
                                  int32_t pixelsPerInch = 96);
