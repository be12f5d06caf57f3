#pragma once
// Test pictures for the reader: symbols from the program's own generator drawn as grey
// pictures, and the damage a real picture suffers (rotation, perspective, blur, JPEG, noise),
// all from a seed so that every run sees the same pictures.

#include <cstdint>
#include <random>
#include <string>

#include "GreyPicture.h"

struct TSymbolRecipe {
    std::u16string Text;
    int32_t Encoding = 0;  // the generator's encoding number
    int32_t Level = 0;     // 0 L .. 3 H
    int32_t QuietZone = 4;
    int32_t ModulePixels = 4;
    bool LightOnDark = false;
};

// The generator with every encoding registered, as the dialog has it.
TGreyPicture SymbolPicture(const TSymbolRecipe& recipe);

// A symbol whose data segments are exactly these bits, written by hand (modes the generator
// never writes: FNC1, structured append), terminated and padded as the generator does, at 4
// pixels a module with a quiet zone of 4.
class TBitArray;
TGreyPicture SymbolOfSegments(const TBitArray& segments, int32_t version, int32_t level);

// The picture turned by degrees about its centre onto a canvas that holds all of it, white
// around it (bilinear).
TGreyPicture Rotated(const TGreyPicture& picture, double degrees);
// As if seen at a slant: the picture turned by degrees about its vertical centre line.
TGreyPicture Slanted(const TGreyPicture& picture, double degrees);
// A box blur of the given radius in pixels, run twice (close to a Gaussian).
TGreyPicture Blurred(const TGreyPicture& picture, int32_t radius);
// Gaussian noise of the given standard deviation in grey levels.
TGreyPicture Noisy(const TGreyPicture& picture, double deviation, std::mt19937& random);
// Through a JPEG file of that quality and back (libjpeg both ways).
TGreyPicture ThroughJpeg(const TGreyPicture& picture, int quality);
// Pictures placed on a white canvas at the given positions.
struct TPlaced {
    const TGreyPicture* Picture;
    int32_t X, Y;
};
TGreyPicture Composed(int32_t width, int32_t height, const std::vector<TPlaced>& pictures);
