#pragma once
#include <cstddef>
#include <cstdint>

// The character encodings of the payload by number. The numbers are fixed: they are also the
// positions of the dialog's encoding list and the keys of the generator's encoder registry.
enum TQREncoding : int32_t {
    qeAutomatic = 0,     // the mode and, for byte mode, the encoding chosen from the text
    qeNumeric = 1,       // numeric mode
    qeAlphanumeric = 2,  // alphanumeric mode
    qeISO88591 = 3,      // byte mode, one byte per character up to U+00FF
    qeUTF8 = 4,          // byte mode, UTF-8 without byte-order mark
    qeUTF8BOM = 5,       // byte mode, UTF-8 with byte-order mark
    qeURL = 6,           // byte mode, percent-encoded (TURLEncoder)
    qeWin1251 = 7,       // byte mode, Windows code page 1251 (TWin1251Encoder)
};
// How many there are: one more than the last number.
inline constexpr size_t kEncodingCount = qeWin1251 + 1;
