#include "SymbolChecks.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>

#include "FuzzInput.h"
#include "Utf8.h"

namespace {

bool InRanges(char16_t c, std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto& r) { return c >= r.first && c <= r.second; });
}

bool IsAlphanumericCharacter(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           std::u16string_view(u" $%*+-./:").find(c) != std::u16string_view::npos;
}

// The characters above U+00FF that code page 1251 holds.
bool InCodePage1251(char16_t c) {
    return InRanges(c, {{0x0401, 0x040C},
                        {0x040E, 0x044F},
                        {0x0451, 0x045C},
                        {0x045E, 0x045F},
                        {0x0490, 0x0491},
                        {0x2013, 0x2014},
                        {0x2018, 0x201A},
                        {0x201C, 0x201E},
                        {0x2020, 0x2022},
                        {0x2026, 0x2026},
                        {0x2030, 0x2030},
                        {0x2039, 0x203A},
                        {0x20AC, 0x20AC},
                        {0x2116, 0x2116},
                        {0x2122, 0x2122}});
}

// Everything up to the colon of the first "://" as it is; the rest from its UTF-8 bytes:
// unreserved and reserved URL characters as they are, a space as "+", any other byte as %XX.
std::u16string PercentEncoded(const std::u16string& text) {
    const size_t scheme = text.find(u"://");
    const size_t kept = scheme == std::u16string::npos ? 0 : scheme + 1;
    std::u16string out = text.substr(0, kept);
    for (const char byte : Utf16ToUtf8(std::u16string_view(text).substr(kept))) {
        const auto b = static_cast<unsigned char>(byte);
        const bool plain = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
                           (b >= 'a' && b <= 'z') ||
                           std::string_view("!#$&'()*+,-./:;=?@_~").find(static_cast<char>(b)) !=
                               std::string_view::npos;
        if (plain) {
            out += static_cast<char16_t>(b);
        } else if (b == ' ') {
            out += u'+';
        } else {
            out += u'%';
            out += u"0123456789ABCDEF"[b >> 4];
            out += u"0123456789ABCDEF"[b & 15];
        }
    }
    return out;
}

template <typename Keep>
std::u16string Kept(const std::u16string& text, Keep keep) {
    std::u16string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), keep);
    return out;
}

// The remainder of value divided by the generator polynomial, over GF(2).
uint32_t PolynomialRemainder(uint32_t value, uint32_t generator) {
    const auto degree = static_cast<int>(std::bit_width(generator)) - 1;
    for (int top = static_cast<int>(std::bit_width(value)) - 1; top >= degree;
         top = static_cast<int>(std::bit_width(value)) - 1)
        value ^= generator << (top - degree);
    return value;
}

// The symbol without its quiet zone, by column x and row y.
struct TSymbol {
    const TQRCodeGenerator& Generator;
    int32_t QuietZone;
    int32_t Size;
    bool Dark(int32_t x, int32_t y) const { return Generator.IsDark(QuietZone + y, QuietZone + x); }
};

void CheckFinder(const TSymbol& s, int32_t left, int32_t top) {
    for (int32_t dy = -1; dy <= 7; ++dy)
        for (int32_t dx = -1; dx <= 7; ++dx) {
            const int32_t x = left + dx, y = top + dy;
            if (x < 0 || y < 0 || x >= s.Size || y >= s.Size) continue;
            const int32_t ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            FUZZ_CHECK(s.Dark(x, y) == (ring <= 1 || ring == 3));
        }
}

void CheckTiming(const TSymbol& s) {
    for (int32_t i = 8; i < s.Size - 8; ++i) {
        FUZZ_CHECK(s.Dark(i, 6) == (i % 2 == 0));
        FUZZ_CHECK(s.Dark(6, i) == (i % 2 == 0));
    }
    FUZZ_CHECK(s.Dark(8, s.Size - 8));
}

void CheckFormat(const TSymbol& s, uint8_t level) {
    // Bit 0 first: down column 8 and along row 8 beside the top-left finder, and again
    // along row 8 under the top-right finder and down column 8 beside the bottom-left one.
    static constexpr int32_t kNearCorner[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                                   {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                                   {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    uint32_t first = 0, second = 0;
    for (int32_t i = 0; i < 15; ++i) {
        first |= (s.Dark(kNearCorner[i][0], kNearCorner[i][1]) ? 1u : 0u) << i;
        const bool split = i < 8 ? s.Dark(s.Size - 1 - i, 8) : s.Dark(8, s.Size - 15 + i);
        second |= (split ? 1u : 0u) << i;
    }
    FUZZ_CHECK(first == second);
    const uint32_t format = first ^ 0x5412;
    FUZZ_CHECK(PolynomialRemainder(format >> 10 << 10, 0x537) == (format & 0x3FF));
    static constexpr uint32_t kLevelBits[4] = {1, 0, 3, 2};  // L, M, Q, H
    FUZZ_CHECK(format >> 13 == kLevelBits[level]);
}

void CheckVersion(const TSymbol& s, int32_t version) {
    if (version < 7) return;
    uint32_t bits = 0;
    for (int32_t i = 0; i < 18; ++i) {
        const bool topRight = s.Dark(s.Size - 11 + i % 3, i / 3);
        FUZZ_CHECK(topRight == s.Dark(i / 3, s.Size - 11 + i % 3));
        bits |= (topRight ? 1u : 0u) << i;
    }
    FUZZ_CHECK(bits >> 12 == static_cast<uint32_t>(version));
    FUZZ_CHECK(PolynomialRemainder(bits >> 12 << 12, 0x1F25) == (bits & 0xFFF));
}

// The light border and everything beyond the grid. The border is checked along its inner and
// outer lines, which is where a wrong offset would show.
void CheckOutside(const TSymbol& s, int32_t total) {
    const int32_t q = s.QuietZone;
    for (int32_t line : {0, q - 1, q + s.Size, total - 1}) {
        if (line < 0 || line >= total || (line >= q && line < q + s.Size)) continue;
        for (int32_t i = 0; i < total; ++i) {
            FUZZ_CHECK(!s.Generator.IsDark(line, i));
            FUZZ_CHECK(!s.Generator.IsDark(i, line));
        }
    }
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (int32_t a : {kMin, kMin + q, -1, total, kMax - q, kMax})
        for (int32_t b : {kMin, q, q + 3, kMax}) {
            FUZZ_CHECK(!s.Generator.IsDark(a, b));
            FUZZ_CHECK(!s.Generator.IsDark(b, a));
        }
}

// What a Windows-1251 symbol carries: up to the first U+0000; ASCII and the Latin-1 signs the
// code page has, kept; the other characters up to U+00FF as a question mark; the code page's
// characters above, kept; the rest left out.
std::u16string InWindows1251(const std::u16string& data) {
    static constexpr char16_t kLatin1In1251[] = {0xA0, 0xA4, 0xA6, 0xA7, 0xA9, 0xAB, 0xAC, 0xAD,
                                                 0xAE, 0xB0, 0xB1, 0xB5, 0xB6, 0xB7, 0xBB};
    std::u16string carried;
    for (char16_t c : data) {
        if (c == 0) break;
        if (c < 0x80 || std::find(std::begin(kLatin1In1251), std::end(kLatin1In1251), c) !=
                            std::end(kLatin1In1251)) {
            carried += c;
        } else if (c <= 0xFF) {
            carried += u'?';
        } else if (InCodePage1251(c)) {
            carried += c;
        }
    }
    return carried;
}

}  // namespace

std::u16string ExpectedEncodedText(const std::u16string& data, int32_t encoding) {
    switch (encoding) {
        case 0:  // the mode chosen to carry the whole text
        case 4:
        case 5:
            return data;
        case 1:
            return Kept(data, [](char16_t c) { return c >= u'0' && c <= u'9'; });
        case 2:
            return Kept(data, IsAlphanumericCharacter);
        case 3:
            return Kept(data, [](char16_t c) { return c <= 0xFF; });
        case 6:
            return PercentEncoded(data);
        case 7:
            return InWindows1251(data);
        default:
            return {};
    }
}

void CheckSymbol(const TQRCodeGenerator& generator) {
    const int32_t total = generator.Rows();
    FUZZ_CHECK(generator.Columns() == total);
    const int32_t q = generator.QuietZone();
    FUZZ_CHECK(q >= 0 && q <= 100);
    const TSymbol symbol{generator, q, total - 2 * q};
    const int32_t version = (symbol.Size - 17) / 4;
    FUZZ_CHECK(symbol.Size == 4 * version + 17 && version >= 1 && version <= 40);

    CheckFinder(symbol, 0, 0);
    CheckFinder(symbol, symbol.Size - 7, 0);
    CheckFinder(symbol, 0, symbol.Size - 7);
    CheckTiming(symbol);
    CheckFormat(symbol, generator.ErrorCorrectionLevel());
    CheckVersion(symbol, version);
    CheckOutside(symbol, total);
}
