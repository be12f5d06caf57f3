// BMP: the core and the Windows headers (12, 40, 52, 56, 108 or 124 bytes), 1, 4 and 8 bits
// with a palette, 16, 24 and 32 bits (with or without bit fields), bottom-up and top-down.
// Run-length compressed 8-bit and 4-bit pictures too (bottom-up, as that format always is).
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "PictureFile.h"

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Reads a little-endian number: bytes 36 00 give 54. The caller must have checked that the bytes
// exist, and count may be at most 4, the size of the result.
uint32_t Le(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

[[noreturn]] void Damaged() { throw ENotAPicture(u"A damaged BMP picture"); }

// One colour channel of a bit-field pixel, as 0 to 255.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // An absent channel has no lowest bit: going on would shift by 32 and divide by zero.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t maximum = mask >> shift;
    // Stretches the field so that its maximum becomes 255: with mask 0x7C00 the shift is 10 and
    // the maximum 31, so a field of 16 gives 16 * 255 / 31 = 131.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

// Run-length pixels: a count and an index (for 4 bits, two alternating), or after a zero an
// escape: 0 ends the line, 1 the picture, 2 moves by the next two bytes, and 3 or more that
// many indices as they are, padded to a word. Pixels the runs skip keep index 0. The lines come
// from the bottom up, one at a time: a picture beyond the read limit is averaged down as they
// come.
TGreyPicture DecodeRunLengths(std::string_view bytes, size_t at, uint32_t bitCount,
                              const std::array<uint8_t, 256>& paletteGrey, int64_t width,
                              int64_t height) {
    TGreyRows picture(width, height, TGreyRows::TOrder::BottomUp);
    std::vector<uint8_t> row(static_cast<size_t>(width), paletteGrey[0]);
    int64_t x = 0, line = 0;  // line 0 is the bottom one
    // The line under way is done: the next ones start with index 0 everywhere.
    auto nextLines = [&](int64_t count) {
        for (; count > 0 && line < height; --count, ++line) {
            picture.AddGrey(row.data());
            std::fill(row.begin(), row.end(), paletteGrey[0]);
        }
    };
    auto put = [&](unsigned index) {
        if (x < width) row[static_cast<size_t>(x)] = paletteGrey[index];
        ++x;
    };
    auto next = [&]() -> uint8_t {
        if (at >= bytes.size()) throw ENotAPicture(u"A run-length BMP picture cut short");
        return static_cast<uint8_t>(bytes[at++]);
    };
    while (line < height) {
        const uint8_t count = next(), value = next();
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(bitCount == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
            continue;
        }
        if (value == 0) {
            x = 0;
            nextLines(1);
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += next();
            nextLines(next());
        } else {
            const size_t used = bitCount == 8 ? value : (value + 1u) / 2;
            uint8_t byte = 0;
            for (unsigned i = 0; i < value; ++i) {
                if (bitCount == 8) {
                    put(next());
                } else {
                    if (i % 2 == 0) byte = next();
                    put(i % 2 == 0 ? byte >> 4 : byte & 15);
                }
            }
            if (used % 2 != 0) next();  // the word's padding
        }
    }
    nextLines(height - line);
    return picture.Finish();
}

}  // namespace

TGreyPicture DecodeBmp(std::string_view bytes) {
    if (bytes.size() < 26) Damaged();
    const uint32_t dataOffset = Le(bytes, 10, 4);
    const uint32_t headerSize = Le(bytes, 14, 4);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        Damaged();
    if (bytes.size() < 14 + size_t{headerSize}) Damaged();
    int64_t width, height;
    uint32_t bitCount, compression = kRgb, paletteSize = 0;
    if (headerSize == 12) {
        width = Le(bytes, 18, 2);
        height = Le(bytes, 20, 2);
        bitCount = Le(bytes, 24, 2);
    } else {
        width = static_cast<int32_t>(Le(bytes, 18, 4));
        height = static_cast<int32_t>(Le(bytes, 22, 4));
        bitCount = Le(bytes, 28, 2);
        compression = Le(bytes, 30, 4);
        paletteSize = Le(bytes, 46, 4);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width < 0) Damaged();
    const bool runLengths = compression == kRle8 || compression == kRle4;
    if (runLengths && (topDown || bitCount != (compression == kRle8 ? 8u : 4u))) Damaged();
    if (!runLengths && compression != kRgb && compression != kBitFields &&
        compression != kAlphaBitFields)
        throw ENotAPicture(u"A compressed BMP picture, which is not read");

    // The channel masks: from the header, from the three words after a 40-byte header, or the
    // defaults.
    std::array<uint32_t, 4> masks{0x7C00, 0x03E0, 0x001F, 0};  // red, green, blue, alpha
    if (bitCount == 32) masks = {0xFF0000, 0xFF00, 0xFF, 0};
    if (compression == kBitFields || compression == kAlphaBitFields) {
        const size_t at = 54;  // right after the first 40 header bytes, in or after the header
        const size_t count = compression == kAlphaBitFields || headerSize >= 56 ? 4 : 3;
        if (bytes.size() < at + 4 * count) Damaged();
        for (size_t i = 0; i < count; ++i) masks[i] = Le(bytes, at + 4 * i, 4);
    }

    // The palette: 3-byte entries after a core header, 4-byte ones otherwise.
    std::array<uint8_t, 256> paletteGrey{};
    if (bitCount <= 8) {
        if (bitCount != 1 && bitCount != 4 && bitCount != 8) Damaged();
        const size_t entries = paletteSize != 0 ? paletteSize : size_t{1} << bitCount;
        const size_t entrySize = headerSize == 12 ? 3 : 4;
        const size_t at = 14 + headerSize;
        for (size_t i = 0; i < std::min<size_t>(entries, 256); ++i) {
            if (bytes.size() < at + (i + 1) * entrySize) Damaged();
            paletteGrey[i] = GreyOf(static_cast<uint8_t>(bytes[at + i * entrySize + 2]),
                                    static_cast<uint8_t>(bytes[at + i * entrySize + 1]),
                                    static_cast<uint8_t>(bytes[at + i * entrySize]));
        }
    } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
        Damaged();
    }

    if (runLengths) {
        if (dataOffset > bytes.size()) throw ENotAPicture(u"A BMP picture cut short");
        return DecodeRunLengths(bytes, dataOffset, bitCount, paletteGrey, width, height);
    }
    const size_t rowBytes = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    if (dataOffset > bytes.size() ||
        (bytes.size() - dataOffset) / std::max<size_t>(rowBytes, 1) < static_cast<size_t>(height))
        throw ENotAPicture(u"A BMP picture cut short");
    // Row by row, averaged down as they come when the picture is beyond the read limit.
    TGreyRows picture(width, height);
    std::vector<uint8_t> out(static_cast<size_t>(width));
    for (int64_t y = 0; y < height; ++y) {
        const size_t row =
            dataOffset + static_cast<size_t>(topDown ? y : height - 1 - y) * rowBytes;
        for (int64_t x = 0; x < width; ++x) {
            uint8_t grey;
            if (bitCount <= 8) {
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const auto byte = static_cast<uint8_t>(bytes[row + bit / 8]);
                const unsigned index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                grey = paletteGrey[index];
            } else if (bitCount == 24) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                grey = GreyOf(static_cast<uint8_t>(bytes[at + 2]),
                              static_cast<uint8_t>(bytes[at + 1]), static_cast<uint8_t>(bytes[at]));
            } else {
                const size_t size = bitCount / 8;
                const uint32_t pixel = Le(bytes, row + static_cast<size_t>(x) * size, size);
                grey = GreyOf(Channel(pixel, masks[0]), Channel(pixel, masks[1]),
                              Channel(pixel, masks[2]));
                if (masks[3] != 0) grey = GreyOnWhite(grey, Channel(pixel, masks[3]));
            }
            out[static_cast<size_t>(x)] = grey;
        }
        picture.AddGrey(out.data());
    }
    return picture.Finish();
}
