#pragma once
// Texts one per line, as the editor's Paste of them into a document with that line end gives
// them: the line end between texts, and every CR LF, CR or LF inside a text made that line end
// too when the editor converts pasted line ends (convert).

#include <string>
#include <string_view>
#include <vector>

std::u16string JoinedLines(const std::vector<std::u16string>& texts, std::u16string_view eol,
                           bool convert);
