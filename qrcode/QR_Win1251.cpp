#include "QR_Win1251.h"

#include <array>

#include "Windows1251.h"

namespace {

// The byte of every UTF-16 code unit, 0 where the code page has none (and for U+0000).
std::array<uint8_t, 0x10000> MakeByteTable() {
    std::array<uint8_t, 0x10000> table{};
    for (int c = 0; c < 0x80; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char16_t c = Windows1251Character(static_cast<uint8_t>(byte));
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
