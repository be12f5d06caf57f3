/*
 * Rows with a class are passed to the generator under their encoding number.
 */
#include "EncoderRegistry.h"

#include "QR_URL.h"
#include "QR_Win1251.h"

// Leaving out a row would still compile: later rows would move up and the last entry would be
// zeroed.
const std::array<TEncodingEntry, kEncodingCount> kEncodings = {{
    {qeAutomatic, u"Auto", nullptr},
    {qeNumeric, u"Numeric", nullptr},
    {qeAlphanumeric, u"Alphanumeric", nullptr},
    {qeISO88591, u"ISO-8859-1", nullptr},
    {qeUTF8, u"UTF-8 without BOM", nullptr},
    {qeUTF8BOM, u"UTF-8 with BOM", nullptr},
    {qeURL, u"URL encoding", &TURLEncoder::Create},
    {qeWin1251, u"Windows-1251", &TWin1251Encoder::Create},
}};

void RegisterEncoders(TQRCodeGenerator& generator) {
    for (const TEncodingEntry& entry : kEncodings) {
        if (entry.Class != nullptr) generator.SetEncoderClass(entry.Encoding, entry.Class);
    }
}
