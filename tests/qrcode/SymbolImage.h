#pragma once
// Draws a generator's module grid (quiet zone included) into a grey image for the decoder:
// each module a square of pixelsPerModule pixels, dark 0, light 255.

#include "QRCodeGenerator.h"
#include "ZbarDecoder.h"

inline TGreyImage DrawSymbol(const TQRCodeGenerator& generator, int32_t pixelsPerModule) {
    TGreyImage image;
    image.Width = generator.Columns() * pixelsPerModule;
    image.Height = generator.Rows() * pixelsPerModule;
    image.Pixels.assign(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height), 255);
    for (int32_t y = 0; y < image.Height; ++y) {
        for (int32_t x = 0; x < image.Width; ++x) {
            if (generator.IsDark(y / pixelsPerModule, x / pixelsPerModule)) {
                image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) +
                             static_cast<size_t>(x)] = 0;
            }
        }
    }
    return image;
}
