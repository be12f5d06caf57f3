#include "PictureSize.h"

namespace {

uint32_t BigEndian(std::string_view b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<uint8_t>(b[at + i]);
    return value;
}
uint32_t LittleEndian(std::string_view b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(b[at + i]);
    return value;
}

}  // namespace

THeaderSize PictureSizeFromHeader(std::string_view b) {
    auto startsWith = [b](std::string_view signature) {
        return b.substr(0, signature.size()) == signature;
    };
    if (startsWith("\x89PNG\r\n\x1a\n") && b.size() >= 24 && b.substr(12, 4) == "IHDR")
        return {true, BigEndian(b, 16, 4), BigEndian(b, 20, 4)};
    if (startsWith("BM") && b.size() >= 26) {
        const auto height = static_cast<int32_t>(LittleEndian(b, 22, 4));
        return {true, static_cast<int32_t>(LittleEndian(b, 18, 4)),
                height < 0 ? -int64_t{height} : int64_t{height}};
    }
    if ((startsWith("GIF87a") || startsWith("GIF89a")) && b.size() >= 10)
        return {true, LittleEndian(b, 6, 2), LittleEndian(b, 8, 2)};
    if (startsWith("\xFF\xD8")) {
        // Markers up to the first start of frame, which holds the size.
        size_t at = 2;
        while (at + 4 <= b.size() && static_cast<uint8_t>(b[at]) == 0xFF) {
            const auto marker = static_cast<uint8_t>(b[at + 1]);
            const uint32_t length = BigEndian(b, at + 2, 2);
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
            if (frame && at + 9 <= b.size())
                return {true, BigEndian(b, at + 7, 2), BigEndian(b, at + 5, 2)};
            at += 2 + length;
        }
    }
    return {};
}
