#pragma once
// The Windows-1251 code page (Cyrillic) as a table of our own, so that every platform gives the
// same characters: the encoder's bytes and the reader's text come from this one table.

#include <cstdint>

// The character of a byte; 0 for 0x98, which the code page leaves undefined.
char16_t Windows1251Character(uint8_t byte);
