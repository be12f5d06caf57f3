#pragma once
// Reads PNG files back with libpng, as an independent reader of what the writer stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPngImage {
    int32_t Width = 0;
    int32_t Height = 0;
    int BitDepth = 0;
    int ColorType = 0;              // PNG_COLOR_TYPE_...
    std::vector<uint32_t> Palette;  // 0x00RRGGBB
    bool HasPhys = false;
    uint32_t PixelsPerMetreX = 0, PixelsPerMetreY = 0;
    int PhysUnit = 0;              // PNG_RESOLUTION_...
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, top row first
};

// Nothing when libpng cannot read the bytes as a PNG file.
std::optional<TPngImage> ReadPng(const std::string& bytes);
