#pragma once
// JPEG files through libjpeg: baseline, colour, quality 75 unless told otherwise.

#include <string>

#include "PixelView.h"

// Encodes the pixels as a baseline colour JPEG. The file appears under its name only when
// complete; raises EFileWriteError when it cannot be written or libjpeg refuses the picture.
void SaveJpegFile(const std::u16string& fileName, const TPixelView& pixels, int quality = 75);
