#include "CyrillicText.h"

#include <cstdint>

#include "Windows1251.h"

namespace {

// KOI8-R's characters of the bytes 0x80 to 0xFF: box drawing and signs, then the letters in
// the order of the Latin alphabet, lower case before upper case.
constexpr char16_t kKoi8RFrom80[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 0x80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 0x88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 0x90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 0x98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // 0xA0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // 0xA8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // 0xB0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // 0xB8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // 0xC0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // 0xC8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // 0xD0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // 0xD8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // 0xE0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // 0xE8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // 0xF0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // 0xF8
};

// A letter of a Cyrillic alphabet, as Windows-1251 has the character.
bool IsCyrillicLetter(char16_t c) { return c >= 0x0400 && c <= 0x04FF; }

// Bulgarian's ъ is a vowel too (път, сън).
bool IsCyrillicVowel(char16_t c) {
    static constexpr std::u16string_view kVowels = u"аеёиоуыэюяієїўъАЕЁИОУЫЭЮЯІЄЇЎЪ";
    return kVowels.find(c) != std::u16string_view::npos;
}

bool IsSoftSign(char16_t c) { return c == u'ь' || c == u'Ь'; }
bool IsHardSign(char16_t c) { return c == u'ъ' || c == u'Ъ'; }

bool IsLatinLetter(uint8_t b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

}  // namespace

std::optional<std::u16string> Windows1251Text(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const char16_t c = Windows1251Character(static_cast<uint8_t>(b));
        if (c == 0 && b != 0) return std::nullopt;
        text += c;
    }
    return text;
}

std::u16string Koi8RText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes) {
        const auto byte = static_cast<uint8_t>(b);
        text += byte < 0x80 ? static_cast<char16_t>(byte) : kKoi8RFrom80[byte - 0x80];
    }
    return text;
}

bool ReadsAsCyrillicWords(std::string_view bytes) {
    size_t cyrillicLetters = 0, otherLetters = 0;
    // The word being read: its length, whether it holds Latin or Cyrillic letters, whether a
    // Cyrillic vowel, and whether it breaks the way Cyrillic words go.
    size_t length = 0;
    bool latin = false, cyrillic = false, vowel = false, implausible = false;
    bool lastWasVowel = false;
    auto endWord = [&] {
        if (cyrillic && !latin && length >= 2 && vowel && !implausible) {
            cyrillicLetters += length;
        } else if (length >= 2) {
            otherLetters += length;
        }
        length = 0;
        latin = cyrillic = vowel = implausible = lastWasVowel = false;
    };
    for (char b : bytes) {
        const auto byte = static_cast<uint8_t>(b);
        const char16_t c = Windows1251Character(byte);
        if (c == 0 && byte != 0) return false;  // 0x98: not Windows-1251
        if (IsLatinLetter(byte)) {
            latin = true;
            lastWasVowel = false;
        } else if (IsCyrillicLetter(c)) {
            cyrillic = true;
            // No word starts with ь or ы, and neither sign follows a vowel.
            if (length == 0 && (IsSoftSign(c) || c == u'ы' || c == u'Ы')) implausible = true;
            if (lastWasVowel && (IsSoftSign(c) || IsHardSign(c))) implausible = true;
            lastWasVowel = IsCyrillicVowel(c);
            vowel = vowel || lastWasVowel;
        } else {
            endWord();
            continue;
        }
        ++length;
    }
    endWord();
    return cyrillicLetters > otherLetters;
}
