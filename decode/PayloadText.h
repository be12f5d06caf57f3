#pragma once
// The one rule that turns the bytes read from a symbol into text:
// 1. an ECI names the character set (UTF-8, ISO-8859-x, Windows-125x, Shift JIS, ...);
// 2. otherwise, when the last encoding chosen for writing was URL encoding and the bytes are
//    URL-encoded, they are decoded back (that text is ASCII, so this comes before step 3);
// 3. otherwise valid UTF-8 is UTF-8 (a leading byte-order mark dropped);
// 4. otherwise the 8-bit code page last chosen for writing (Windows-1251);
// 5. otherwise ISO-8859-1, the default the QR code standard gives.
// So every text the generator writes, in any of its encodings, reads back as the same text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QrReader.h"

// What step 2 and 4 fall back to: the last encoding chosen for writing, as far as it matters
// for reading.
enum class TTextFallback { Latin1, Windows1251, UrlEncoded };

// Code pages by their Windows numbers.
constexpr uint32_t kCodePageUtf8 = 65001;
constexpr uint32_t kCodePageLatin1 = 28591;
constexpr uint32_t kCodePageWindows1251 = 1251;

// Turns bytes of a code page other than UTF-8 and ISO-8859-1 into text; no value when the
// code page is unknown or the bytes are not valid in it. The platform supplies it; null for
// none.
using TCodePageDecoder = std::optional<std::u16string> (*)(uint32_t codePage,
                                                           std::string_view bytes);

// The code page an ECI assignment number names, 0 for one that names no character set known
// here.
uint32_t CodePageOfEci(int32_t eci);

bool IsValidUtf8(std::string_view bytes);

// The text of a symbol's payload.
std::u16string PayloadText(const std::vector<TPayloadSegment>& segments, TTextFallback fallback,
                           TCodePageDecoder decodeCodePage);
