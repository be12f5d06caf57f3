#include "TextLines.h"

std::u16string JoinedLines(const std::vector<std::u16string>& texts, std::u16string_view eol,
                           bool convert) {
    std::u16string lines;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) lines += eol;
        const std::u16string& text = texts[i];
        if (!convert) {
            lines += text;
            continue;
        }
        for (size_t k = 0; k < text.size(); ++k) {
            if (text[k] == u'\r' || text[k] == u'\n') {
                if (text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') ++k;
                lines += eol;
            } else {
                lines += text[k];
            }
        }
    }
    return lines;
}
