#pragma once
// Conversions between UTF-8 and UTF-16 that never fail. UTF-8 to UTF-16 turns each ill-formed
// byte sequence (a maximal invalid subpart, as Unicode recommends) into one question mark;
// UTF-16 to UTF-8 turns an unpaired surrogate into U+FFFD.

#include <optional>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);

// The text as bytes when every character is ASCII; nothing otherwise. Numbers are read from
// this, so that no other character passes for the digit or letter its low byte would be.
std::optional<std::string> AsciiText(std::u16string_view text);
