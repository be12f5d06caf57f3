#pragma once
// The BMP and JPEG files as they were written from a whole bitmap of 32-bit pixels: the
// reference for the files written row by row from the symbol.

#include <string>

#include "PixelView.h"

namespace whole_bitmap {

void SaveBmp(const std::u16string& fileName, const TPixelView& pixels);
void SaveJpeg(const std::u16string& fileName, const TPixelView& pixels, int quality);

}  // namespace whole_bitmap
