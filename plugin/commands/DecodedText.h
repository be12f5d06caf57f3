#pragma once
// What the decode commands insert: the text of every symbol read from the pictures, one per
// line, and those bytes in the document's code page.

#include <windows.h>

#include <string>
#include <vector>

#include "PayloadText.h"
#include "PictureSources.h"

// The text rule's fallback for the encoding last chosen in the QR dialog (its list position).
TTextFallback FallbackForEncoding(int encoding);

// The text of every symbol in the pictures, in reading order, picture after picture.
std::vector<std::u16string> ReadSymbolTexts(const std::vector<TFoundPicture>& pictures,
                                            TTextFallback fallback);

// The texts joined by the document's line end (Scintilla's end-of-line mode: 0 CR LF, 1 CR,
// 2 LF).
std::u16string JoinLines(const std::vector<std::u16string>& texts, int eolMode);

// The text as a document of that code page stores it (UTF-8 for SC_CP_UTF8, else the
// system's ANSI code page, as the editor reads it); Lossless is false when some characters
// had to be replaced.
struct TDocumentBytes {
    std::string Bytes;
    bool Lossless = true;
};
TDocumentBytes ToDocumentBytes(const std::u16string& text, LRESULT scintillaCodePage);
