#pragma once
// A picture file's size from its header alone, so that a picture too large to decode is
// refused before any of its pixels are.

#include <cstdint>
#include <string_view>

// The size a PNG, BMP, GIF or JPEG file's header gives, read from its first bytes only;
// Known is false for other bytes or a header cut short.
struct THeaderSize {
    bool Known = false;
    int64_t Width = 0, Height = 0;
};
THeaderSize PictureSizeFromHeader(std::string_view bytes);
