#pragma once
// UTF-8 to UTF-16 that never fails: each ill-formed byte sequence (a maximal invalid
// subpart, as Unicode recommends) becomes one question mark.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view bytes);
