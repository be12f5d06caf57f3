/*
 * Turns the byte segments of one symbol into UTF-16 text. PayloadText takes the segments in order:
 * one that names an ECI goes through CodePageOfEci and InCodePage, and one that names none, or
 * whose bytes the named set cannot decode, goes to WithoutDesignation, which guesses. A step that
 * can fail returns an empty optional, so its caller can move on to the next guess. The last guess,
 * ISO-8859-1, accepts any bytes, so a segment is not dropped for being undecodable.
 */
#include "PayloadText.h"

#include "Utf8.h"

namespace {

std::u16string Latin1Text(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // The step through uint8_t matters where char is signed: byte 0xE9 must become U+00E9, not the
    // sign-extended U+FFE9.
    for (char b : bytes) text += static_cast<char16_t>(static_cast<uint8_t>(b));
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The characters a URL-encoded text holds besides %XX escapes.
bool UrlCharacter(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::string_view("!#$&'()*+,-./:;=?@_~").find(c) != std::string_view::npos;
}

// The bytes a URL-encoded text stands for: what comes up to the colon of the first "://" is
// kept as it is, after it "+" is a space and %XX a byte. No value when the text is not
// URL-encoded that way.
std::optional<std::string> UrlDecoded(std::string_view text) {
    const size_t scheme = text.find("://");
    const size_t kept = scheme == std::string_view::npos ? 0 : scheme + 1;
    std::string bytes(text.substr(0, kept));
    for (size_t i = kept; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text, so a text ending in "%" or "%4" is refused as
            // not URL-encoded.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
            // Steps over the two digits; the loop's own increment steps over the percent sign.
            i += 2;
        } else if (c == '+') {
            bytes += ' ';
        } else if (UrlCharacter(c)) {
            bytes += c;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// No value tells the caller to guess instead: the ECI is unknown, the bytes are not valid in the
// set, or there is no platform decoder for it.
std::optional<std::u16string> InCodePage(uint32_t codePage, std::string_view bytes,
                                         TCodePageDecoder decodeCodePage) {
    switch (codePage) {
        // CodePageOfEci returns 0 for an assignment it has no code page for.
        case 0:
            return std::nullopt;
        case kCodePageUtf8:
            if (!IsValidUtf8(bytes)) return std::nullopt;
            return Utf8ToUtf16(bytes);
        case kCodePageLatin1:
            return Latin1Text(bytes);
        default:
            return decodeCodePage ? decodeCodePage(codePage, bytes) : std::nullopt;
    }
}

std::u16string WithoutDesignation(std::string_view bytes, TTextFallback fallback,
                                  TCodePageDecoder decodeCodePage) {
    if (fallback == TTextFallback::UrlEncoded && IsValidUtf8(bytes)) {
        const std::optional<std::string> decoded = UrlDecoded(bytes);
        // The decoded bytes need their own check, since an escape can produce any byte: "%FF"
        // becomes a lone 0xFF, which is not UTF-8, so that text is kept as written, percent sign
        // included.
        if (decoded && IsValidUtf8(*decoded)) return Utf8ToUtf16(*decoded);
    }
    // UTF-8 is tried before the 8-bit page because it can fail: text in an 8-bit page seldom forms
    // valid UTF-8 sequences, while an 8-bit page accepts nearly any bytes.
    if (IsValidUtf8(bytes)) return Utf8ToUtf16(bytes);
    if (fallback == TTextFallback::Windows1251) {
        if (auto text = InCodePage(kCodePageWindows1251, bytes, decodeCodePage)) return *text;
    }
    return Latin1Text(bytes);
}

}  // namespace

uint32_t CodePageOfEci(int32_t eci) {
    switch (eci) {
        case 0:
        case 2:
            return 437;
        case 1:
        case 3:
            return kCodePageLatin1;
        case 14:
            return 0;  // not assigned: there is no ISO-8859-12
        case 20:
            return 932;
        case 21:
            return 1250;
        case 22:
            return kCodePageWindows1251;
        case 23:
            return 1252;
        case 24:
            return 1256;
        case 25:
            return 1201;  // UTF-16, big-endian
        case 26:
            return kCodePageUtf8;
        case 27:
            return 20127;  // US-ASCII
        case 28:
            return 950;  // Big5
        case 29:
            return 54936;  // GB 18030
        case 30:
            return 51949;  // EUC-KR
        // ECI numbers in this range run 2 ahead of the ISO-8859 part: 4 gives 28592 (part 2) and
        // 18 gives 28606 (part 16). The unassigned 14 has its own case above and must keep it, or
        // it would yield 28602.
        default:
            // 4 to 18: ISO-8859-2 to ISO-8859-16.
            if (eci >= 4 && eci <= 18) return static_cast<uint32_t>(28590 + eci - 2);
            return 0;
    }
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t length;
        // The smallest code point that needs this many bytes; anything lower is an overlong form.
        uint32_t lowest;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, lowest = 0x10000;
        } else {
            return false;
        }
        // Comes before the continuation bytes are read, so a sequence cut off by the end of the
        // input is refused.
        if (bytes.size() - i < length) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3 and
        // 0x07 for 4.
        uint32_t code = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused; ED A0 80 decodes to 0xD800, a
        // surrogate, and is refused too.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::u16string PayloadText(const std::vector<TPayloadSegment>& segments, TTextFallback fallback,
                           TCodePageDecoder decodeCodePage) {
    std::u16string text;
    for (const TPayloadSegment& segment : segments) {
        std::optional<std::u16string> part;
        if (segment.Eci >= 0)
            part = InCodePage(CodePageOfEci(segment.Eci), segment.Bytes, decodeCodePage);
        text += part ? *part : WithoutDesignation(segment.Bytes, fallback, decodeCodePage);
    }
    // Only one mark at the very start of the joined text is dropped; one that opens a later
    // segment stays.
    if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
    return text;
}
