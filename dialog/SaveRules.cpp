/*
 * Derives a file type from a name's extension, and an extension from a filter index.
 * FormatOfExtension compares without folding case, so it relies on the lower-case result of
 * FileExtension. The index cases and the error text are written out by hand and have to be kept in
 * step with the entries of kSaveFilter.
 */
#include "SaveRules.h"

#include <algorithm>

namespace {

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

std::u16string UnsupportedTypeText(std::u16string_view fileName) {
    std::u16string text = u"Cannot save \"";
    text += fileName;
    text +=
        u"\": this type of file is not supported.\r\n\r\n"
        u"Choose a name ending in .bmp (bitmap), .emf (metafile), .jpg or .jpeg (JPEG), "
        u".png (PNG image) or .svg (SVG image).";
    return text;
}

}  // namespace

std::u16string FileExtension(std::u16string_view fileName) {
    const size_t dot = fileName.find_last_of(u'.');
    const size_t separator = fileName.find_last_of(u"\\/:");
    if (dot == std::u16string_view::npos ||
        (separator != std::u16string_view::npos && dot < separator)) {
        return {};
    }
    std::u16string extension(fileName.substr(dot));
    for (char16_t& c : extension) c = AsciiLower(c);
    return extension;
}

int SaveFilterCount(std::u16string_view filter) {
    if (filter.empty()) return 0;
    // Each entry is a description and a pattern, so n entries hold 2n - 1 separators: the default
    // filter has 9, which gives 5.
    const auto separators = std::count(filter.begin(), filter.end(), u'|');
    return static_cast<int>((separators + 1) / 2);
}

std::u16string ExtensionForFilterIndex(int filterIndex) {
    switch (filterIndex) {
        case 0:
        case 1:
            return u".bmp";
        case 2:
            return u".emf";
        case 3:
            return u".jpg";
        case 4:
            return u".png";
        case 5:
            return u".svg";
        default:
            return {};
    }
}

TSaveFormat FormatOfExtension(std::u16string_view extension, std::u16string_view filter) {
    if (extension == u".bmp") return TSaveFormat::sfBmp;
    if (extension == u".emf") return TSaveFormat::sfEmf;
    if (extension == u".png") return TSaveFormat::sfPng;
    if (extension == u".svg") return TSaveFormat::sfSvg;
    const size_t jpeg = filter.find(u"JPEG");
    // An empty extension has to leave here, since the search below would find it in any text and
    // call it JPEG.
    if (extension.empty() || jpeg == std::u16string_view::npos) return TSaveFormat::sfNone;
    // The entry's description and its patterns: up to the second "|" after "JPEG".
    std::u16string_view jpegPatterns = filter.substr(jpeg + 4);
    const size_t patterns = jpegPatterns.find(u'|');
    // When either separator is absent, next becomes npos and substr keeps the rest of the filter,
    // which covers a JPEG entry that stands last.
    const size_t next =
        patterns == std::u16string_view::npos ? patterns : jpegPatterns.find(u'|', patterns + 1);
    jpegPatterns = jpegPatterns.substr(0, next);
    // For the default filter the text searched is " (*.jpeg; *.jpg)|*.jpeg;*.jpg", so ".jpe" is
    // found and ".pn" is not.
    return jpegPatterns.find(extension) != std::u16string_view::npos ? TSaveFormat::sfJpeg
                                                                     : TSaveFormat::sfNone;
}

EUnsupportedFileType::EUnsupportedFileType(std::u16string_view fileName)
    : Exception(UnsupportedTypeText(fileName)) {}
