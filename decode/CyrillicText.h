#pragma once
// Cyrillic in the two 8-bit code pages that texts without a designation come in: Windows-1251
// and KOI8-R, from tables of our own (the same on every platform), and the guess whether bytes
// are Cyrillic words in Windows-1251 rather than ISO-8859-1 text.

#include <optional>
#include <string>
#include <string_view>

// No value when the bytes hold 0x98, the one byte Windows-1251 leaves undefined.
std::optional<std::u16string> Windows1251Text(std::string_view bytes);

// KOI8-R defines every byte.
std::u16string Koi8RText(std::string_view bytes);

// True when the bytes read as Cyrillic words in Windows-1251: every byte from 0x80 up is
// defined there, and words made only of Cyrillic letters (two or more, with a vowel, not
// starting with ь or ы, no sign after a vowel) hold more letters than all other words, among
// them those that mix such letters with Latin ones, as accented Latin words do (café, Grüße,
// þjóð). A lone letter decides nothing: "à", "é", "í" are words as much as "в" and "и".
bool ReadsAsCyrillicWords(std::string_view bytes);
