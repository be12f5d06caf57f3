#pragma once
// The one rule that turns the bytes read from a symbol into text, from those bytes alone (the
// same picture gives the same text whatever the QR dialog shows or showed):
// 1. an ECI names the character set (UTF-8, ISO-8859-x, Windows-125x, Shift JIS, ...);
// 2. otherwise valid UTF-8 is UTF-8 (a leading byte-order mark dropped);
// 3. otherwise a Russian payment record ("ST0001" and its character set digit: 1 Windows-1251,
//    2 UTF-8, 3 KOI8-R) is read in the character set it names;
// 4. otherwise bytes that read as Cyrillic words in Windows-1251 are Windows-1251;
// 5. otherwise ISO-8859-1, the default the QR code standard gives.
// A URL-encoded symbol carries a web address: it reads back as that address, escapes and all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QrReader.h"

// Code pages by their Windows numbers.
constexpr uint32_t kCodePageUtf8 = 65001;
constexpr uint32_t kCodePageLatin1 = 28591;
constexpr uint32_t kCodePageWindows1251 = 1251;
constexpr uint32_t kCodePageKoi8R = 20866;

// Turns bytes of a code page other than UTF-8, ISO-8859-1, Windows-1251 and KOI8-R into text; no
// value when the code page is unknown or the bytes are not valid in it. The platform supplies it;
// null for none.
using TCodePageDecoder = std::optional<std::u16string> (*)(uint32_t codePage,
                                                           std::string_view bytes);

// The code page an ECI assignment number names, 0 for one that names no character set known
// here.
uint32_t CodePageOfEci(int32_t eci);

bool IsValidUtf8(std::string_view bytes);

// The text of a symbol's payload.
std::u16string PayloadText(const std::vector<TPayloadSegment>& segments,
                           TCodePageDecoder decodeCodePage);
