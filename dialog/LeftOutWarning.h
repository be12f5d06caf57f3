#pragma once
// The warning line for an encoding that cannot hold the whole selection: Numeric,
// Alphanumeric, ISO-8859-1 and Windows-1251 leave out (or turn into "?") the characters they
// lack, and the user sees how many: "Numeric leaves out 10 of 19 characters".

#include <cstdint>
#include <string>

// How many characters of the text (a surrogate pair is one) the encoded text does not hold, for
// an encoded text made of the text's characters in order, some left out and some up to U+00FF
// replaced by "?" (what these four encodings make of a text).
int32_t LeftOutCharacters(const std::u16string& text, const std::u16string& encoded);

// The line for that encoding (its number) and texts; empty when nothing is left out or the
// encoding writes every character in some form (Auto, UTF-8, URL encoding).
std::u16string LeftOutWarning(int32_t encoding, const std::u16string& text,
                              const std::u16string& encoded);
