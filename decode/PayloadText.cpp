#include "PayloadText.h"

#include "CyrillicText.h"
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

std::optional<std::u16string> InCodePage(uint32_t codePage, std::string_view bytes,
                                         TCodePageDecoder decodeCodePage) {
    switch (codePage) {
        case 0:
            return std::nullopt;
        case kCodePageUtf8:
            if (!IsValidUtf8(bytes)) return std::nullopt;
            return Utf8ToUtf16(bytes);
        case kCodePageLatin1:
            return Latin1Text(bytes);
        case kCodePageWindows1251:
            return Windows1251Text(bytes);
        case kCodePageKoi8R:
            return Koi8RText(bytes);
        default:
            return decodeCodePage ? decodeCodePage(codePage, bytes) : std::nullopt;
    }
}

// The character set a Russian payment record names after its "ST0001" header, 0 for none.
uint32_t PaymentRecordCodePage(std::string_view bytes) {
    constexpr std::string_view kHeader = "ST0001";
    if (bytes.size() <= kHeader.size() || bytes.substr(0, kHeader.size()) != kHeader) return 0;
    switch (bytes[kHeader.size()]) {
        case '1':
            return kCodePageWindows1251;
        case '2':
            return kCodePageUtf8;
        case '3':
            return kCodePageKoi8R;
        default:
            return 0;
    }
}

std::u16string WithoutDesignation(std::string_view bytes, TCodePageDecoder decodeCodePage) {
    if (IsValidUtf8(bytes)) return Utf8ToUtf16(bytes);
    if (auto text = InCodePage(PaymentRecordCodePage(bytes), bytes, decodeCodePage)) return *text;
    if (ReadsAsCyrillicWords(bytes)) {
        if (auto text = Windows1251Text(bytes)) return *text;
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

std::u16string PayloadText(const std::vector<TPayloadSegment>& segments,
                           TCodePageDecoder decodeCodePage) {
    std::u16string text;
    for (const TPayloadSegment& segment : segments) {
        std::optional<std::u16string> part;
        if (segment.Eci >= 0)
            part = InCodePage(CodePageOfEci(segment.Eci), segment.Bytes, decodeCodePage);
        text += part ? *part : WithoutDesignation(segment.Bytes, decodeCodePage);
    }
    if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
    return text;
}
