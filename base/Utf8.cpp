/*
 * Converts text between UTF-8 and UTF-16 in one pass, putting replacement characters where input
 * is ill-formed. Decoding asks LeadOf for a sequence's length and the range of its second byte,
 * gathers the payload bits and has Append write them as one or two units. Encoding joins surrogate
 * pairs first, then picks one to four bytes by the size of the code point. No state outlives a
 * call.
 */
#include "Utf8.h"

namespace {

// Length of the sequence that lead byte b starts and the allowed range of its second byte;
// length 0 for a byte that cannot start a sequence.
struct Lead {
    int length;
    unsigned char low, high;
};

Lead LeadOf(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}

void Append(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    // No sequence yields more units than it has bytes, so this one reservation is enough.
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        const Lead lead = LeadOf(b);
        if (lead.length == 0) {
            out += u'?';
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits, 0x0F for three bytes: E2 82 AC gives 2, then
        // 0x82, then 0x20AC.
        char32_t c = b & (0xFF >> (lead.length + 1));
        int taken = 1;
        for (; taken < lead.length && i + taken < bytes.size(); ++taken) {
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            // Only the second byte can have a narrower range; that shuts out overlong forms,
            // surrogates and values above U+10FFFF.
            const unsigned char low = taken == 1 ? lead.low : 0x80;
            const unsigned char high = taken == 1 ? lead.high : 0xBF;
            if (next < low || next > high) break;
            c = (c << 6) | (next & 0x3F);
        }
        if (taken == lead.length) {
            Append(out, c);
        } else {
            out += u'?';  // the valid prefix is consumed with the question mark
        }
        // At least 1, so the loop always advances. A byte that broke the sequence is not counted
        // and is read again as a lead: E2 41 gives "?A".
        i += taken;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of Append: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The index
            // then skips the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<std::string> AsciiText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // One character outside ASCII rejects the whole text; an empty text gives an empty string,
        // not nullopt.
        if (c >= 0x80) return std::nullopt;
        out += static_cast<char>(c);
    }
    return out;
}
