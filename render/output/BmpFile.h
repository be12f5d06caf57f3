#pragma once
// Uncompressed 24-bit BMP files.

#include <string>

#include "PixelView.h"

// Writes the pixels as a bottom-up, uncompressed true-colour BMP. The file appears under its
// name only when complete; raises EFileWriteError when it cannot be written, or when the picture
// is beyond the 4 GiB that the format's size fields can describe.
void SaveBmpFile(const std::u16string& fileName, const TPixelView& pixels);
