#pragma once
// What the decode commands insert: the text of every symbol read from the pictures, one per
// line, with the line ends and in the code page the editor's Paste gives the same text.

#include <windows.h>

#include <string>
#include <vector>

#include "PayloadText.h"
#include "PictureSources.h"

// The text of every symbol in the pictures, in reading order, picture after picture. With
// partsReadAlone, a line for every part of a longer text read without the rest of it.
std::vector<std::u16string> ReadSymbolTexts(const std::vector<TFoundPicture>& pictures,
                                            std::u16string* partsReadAlone = nullptr);

// What the user is told of a part of a longer text read alone: which part of how many it is.
std::u16string PartReadAlone(int32_t partNumber, int32_t partCount);

// The texts one per line, every line end the document's (Scintilla's end-of-line mode: 0 CR LF,
// 1 CR, 2 LF), those inside a text too when the editor converts pasted line ends (convert).
std::u16string DocumentLines(const std::vector<std::u16string>& texts, int eolMode, bool convert);

// The text as a document of that code page stores it (UTF-8 for SC_CP_UTF8, else the
// system's ANSI code page, as the editor reads it); Lossless is false when some characters
// had to be replaced, each by one "?" (an emoji too, though it takes two UTF-16 units).
struct TDocumentBytes {
    std::string Bytes;
    bool Lossless = true;
};
TDocumentBytes ToDocumentBytes(const std::u16string& text, LRESULT scintillaCodePage);
