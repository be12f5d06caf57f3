#pragma once
// Draws a generator's module grid (quiet zone included) into a grey image for the decoder:
// each module a square of pixelsPerModule pixels, dark 0, light 255.

#include "QRCodeGenerator.h"
#include "ZbarDecoder.h"

// isDark(row, column) for a grid of rows x columns modules.
template <typename IsDark>
TGreyImage DrawModules(int32_t rows, int32_t columns, int32_t pixelsPerModule, IsDark isDark) {
    TGreyImage image;
    image.Width = columns * pixelsPerModule;
    image.Height = rows * pixelsPerModule;
    image.Pixels.assign(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height), 255);
    for (int32_t y = 0; y < image.Height; ++y) {
        for (int32_t x = 0; x < image.Width; ++x) {
            if (isDark(y / pixelsPerModule, x / pixelsPerModule)) {
                image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) +
                             static_cast<size_t>(x)] = 0;
            }
        }
    }
    return image;
}

inline TGreyImage DrawSymbol(const TQRCodeGenerator& generator, int32_t pixelsPerModule) {
    return DrawModules(generator.Rows(), generator.Columns(), pixelsPerModule,
                       [&](int32_t r, int32_t c) { return generator.IsDark(r, c); });
}
