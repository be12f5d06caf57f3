#include "QR_Win1251.h"

#include <array>

namespace {

// The characters of the bytes 0x80 to 0xFF; 0 where the code page defines none (0x98).
constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};  // 0xC0 to 0xFF are U+0410 to U+044F, filled in below

constexpr char16_t UpperHalfAt(int byte) {
    return byte >= 0xC0 ? static_cast<char16_t>(0x0410 + (byte - 0xC0)) : kUpperHalf[byte - 0x80];
}

// The byte of every UTF-16 code unit, 0 where the code page has none (and for U+0000).
std::array<uint8_t, 0x10000> MakeByteTable() {
    std::array<uint8_t, 0x10000> table{};
    for (int c = 0; c < 0x80; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char16_t c = UpperHalfAt(byte);
        if (c != 0) table[c] = static_cast<uint8_t>(byte);
    }
    return table;
}

uint8_t ByteOf(char16_t c) {
    static const std::array<uint8_t, 0x10000> table = MakeByteTable();
    return table[c];
}

}  // namespace

std::unique_ptr<TEncoder> TWin1251Encoder::Create() { return std::make_unique<TWin1251Encoder>(); }

bool TWin1251Encoder::InWin1251Set(char16_t code) { return code > 0xFF && ByteOf(code) != 0; }

std::string TWin1251Encoder::ToWin1251(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t c : text) {
        if (c == 0) break;
        const uint8_t b = ByteOf(c);
        bytes += static_cast<char>(b != 0 ? b : '?');
    }
    return bytes;
}

std::u16string TWin1251Encoder::FilterText(const std::u16string& content, TQRMode mode,
                                           int32_t encodeOptions) {
    if (encodeOptions != kEncoding) return TEncoder::FilterText(content, mode, encodeOptions);
    // Exactly what the payload carries, so that the user sees what was replaced or dropped:
    // the conversion ends at U+0000, a character up to U+00FF that the code page lacks
    // becomes a question mark, and one above U+00FF that it lacks is left out.
    std::u16string result;
    for (char16_t c : content) {
        if (c == 0) break;
        if (c <= 0xFF) {
            result += ByteOf(c) != 0 ? c : u'?';
        } else if (InWin1251Set(c)) {
            result += c;
        }
    }
    return result;
}

void TWin1251Encoder::AppendPayload(const std::u16string& content, TQRMode mode, TBitArray& bits,
                                    int32_t encodeOptions) {
    if (encodeOptions != kEncoding) {
        TEncoder::AppendPayload(content, mode, bits, encodeOptions);
        return;
    }
    AppendBytes(ToWin1251(content), bits);
}
