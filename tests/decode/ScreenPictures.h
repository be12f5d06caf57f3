#pragma once
// Screen-like test pictures, from a seed: a desktop of windows with lines of word-like marks,
// and symbols pasted in as screens show them (scaled by the display, smoothed, in colour, of
// low contrast, under a logo, blurred, light on dark, turned, several at once).

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GreyPicture.h"

enum class TScreenKind {
    Scaled125Bilinear,
    Scaled125Bicubic,
    Scaled150Bilinear,
    Scaled150Bicubic,
    AntiAliased,     // 1.6 to 3.5 pixels a module, edges as coverage
    AntiAliased1_5,  // 1.5 pixels a module
    OnePixel,        // 1 pixel a module
    BlueOnYellow,    // 2 to 3.5 pixels a module, anti-aliased
    LowContrast,     // 40 % contrast
    Logo,            // level H, 15 to 25 % of the symbol under a logo
    Blurred,         // Gaussian, sigma half a module
    LightOnDark,
    Rotated,
    Several,  // two to four symbols
    Jpeg,     // the whole screen at quality 40 to 70
};

struct TScreenPicture {
    TGreyPicture Picture;
    std::vector<std::string> Payloads;  // in reading order
    // Where each symbol's outer corners (without quiet zone) lie: top left, top right, bottom
    // right, bottom left, in the order of Payloads; only for kinds that do not turn them.
    std::vector<std::vector<double>> Corners;
    double ModulePixels = 0;  // of the first symbol
    std::string Description;
};

const char* ScreenKindName(TScreenKind kind);

// One symbol of the kind with its quiet zone, as the screen shows it.
struct TScreenSymbol {
    TGreyPicture Picture;
    std::string Payload;
    double ModulePixels = 0;
    double Inset = 0;  // from the picture's edge to the symbol's, the quiet zone
    double Side = 0;   // of the symbol without quiet zone
    bool Turned = false;
    std::string Description;
};
TScreenSymbol ScreenSymbol(TScreenKind kind, std::mt19937& random);

// The symbol pasted into the screen at (x, y), its payload and corners added last.
void Paste(TScreenPicture& screen, const TScreenSymbol& symbol, int32_t x, int32_t y);

// One picture of the kind on a desktop of the given size.
TScreenPicture ScreenPicture(TScreenKind kind, int32_t width, int32_t height, std::mt19937& random);

// A desktop without symbols.
TGreyPicture Desktop(int32_t width, int32_t height, std::mt19937& random);
