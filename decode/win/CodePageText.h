#pragma once
// Text in a Windows code page, for the rule that turns payload bytes into text
// (TCodePageDecoder): the system's converters, which know every code page an ECI names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// No value when the system does not know the code page or the bytes are not valid in it.
std::optional<std::u16string> DecodeCodePage(uint32_t codePage, std::string_view bytes);
