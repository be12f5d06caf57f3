/*
 * Builds the save dialog's filter, the extension for a bare name and the unsupported-type text
 * from one table of formats, and saves a grid through the writer that the file name's extension
 * selects. SaveQRCodeAs runs the whole path: the name is trimmed, its extension taken in lower
 * case, the matching row looked up and that row's writer called. Filter indices are row positions
 * plus one, so reordering the rows also renumbers the filter entries.
 */
#include "SaveFormats.h"

#include <algorithm>

namespace {

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

// The shortest shortened extension that still chooses its type, dot included.
constexpr size_t kShortestExtension = 3;

// Expects a lower-case extension with its dot, as the comparison folds no case. For JPEG, ".jpe"
// equals the first four characters of ".jpeg" and matches, while ".j" is below the minimum of
// three. An extension longer than the row's own never matches, because substr stops at the end of
// the shorter one.
bool Chooses(const TSaveFormat& format, std::u16string_view extension) {
    for (std::u16string_view own : format.Extensions) {
        if (extension == own) return true;
        if (format.TakesShortenedExtensions && extension.size() >= kShortestExtension &&
            own.substr(0, extension.size()) == extension) {
            return true;
        }
    }
    return false;
}

// ".jpg or .jpeg (JPEG)": the new extension first, then the others.
std::u16string TypeChoice(const TSaveFormat& format) {
    std::u16string text(format.NewExtension);
    for (std::u16string_view extension : format.Extensions) {
        if (extension != format.NewExtension) text += u" or " + std::u16string(extension);
    }
    return text + u" (" + std::u16string(format.TypeName) + u")";
}

std::u16string UnsupportedTypeText(std::u16string_view fileName) {
    std::u16string text = u"Cannot save \"";
    text += fileName;
    text += u"\": this type of file is not supported.\r\n\r\nChoose a name ending in ";
    const std::vector<TSaveFormat>& formats = SaveFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        // With five rows, the second to fourth are preceded by a comma and the fifth by "or".
        if (i > 0) text += i + 1 == formats.size() ? u" or " : u", ";
        text += TypeChoice(formats[i]);
    }
    return text + u".";
}

}  // namespace

const std::vector<TSaveFormat>& SaveFormats() {
    // Built on the first call and kept until the program ends, so the row pointers that
    // FormatOfExtension returns stay valid.
    static const std::vector<TSaveFormat> formats = {
        {u"Bitmap", u"bitmap", {u".bmp"}, u".bmp", false, false, &SaveQRCodeAsBmp},
        {u"Metafile", u"metafile", {u".emf"}, u".emf", false, true, &SaveQRCodeAsEmf},
        {u"JPEG", u"JPEG", {u".jpeg", u".jpg"}, u".jpg", true, false, &SaveQRCodeAsJpeg},
        {u"PNG image", u"PNG image", {u".png"}, u".png", false, false, &SaveQRCodeAsPng},
        {u"SVG image", u"SVG image", {u".svg"}, u".svg", false, false, &SaveQRCodeAsSvg},
    };
    return formats;
}

std::u16string SaveFilter() {
    std::u16string filter;
    for (const TSaveFormat& format : SaveFormats()) {
        std::u16string listed, patterns;
        for (std::u16string_view extension : format.Extensions) {
            // The JPEG row gives "JPEG (*.jpeg; *.jpg)|*.jpeg;*.jpg": the shown list has a space
            // after the semicolon, the pattern list has none.
            listed += (listed.empty() ? u"*" : u"; *") + std::u16string(extension);
            patterns += (patterns.empty() ? u"*" : u";*") + std::u16string(extension);
        }
        if (!filter.empty()) filter += u'|';
        filter += std::u16string(format.FilterName) + u" (" + listed + u")|" + patterns;
    }
    return filter;
}

int SaveFilterCount() { return static_cast<int>(SaveFormats().size()); }

int ProposedFilterIndex(bool vectorMode) {
    if (!vectorMode) return 1;
    const std::vector<TSaveFormat>& formats = SaveFormats();
    const auto vector = std::find_if(formats.begin(), formats.end(), [](const TSaveFormat& format) {
        return format.ForVectorModes;
    });
    // The metafile row is at offset 1, so vector modes get index 2.
    return vector == formats.end() ? 1 : static_cast<int>(vector - formats.begin()) + 1;
}

std::u16string StoredFileName(std::u16string_view fileName) {
    const size_t leaf = fileName.find_last_of(u"\\/:") + 1;  // 0 without a separator
    size_t end = fileName.size();
    while (end > leaf && (fileName[end - 1] == u'.' || fileName[end - 1] == u' ')) --end;
    // If trimming eats the whole last part, as in "C:\dir\...", end has come down to leaf and the
    // full name is returned untrimmed.
    return std::u16string(fileName.substr(0, end > leaf ? end : fileName.size()));
}

std::u16string FileExtension(std::u16string_view fileName) {
    const size_t dot = fileName.find_last_of(u'.');
    const size_t separator = fileName.find_last_of(u"\\/:");
    // In "C:\my.dir\qr" the last dot belongs to the folder, so the name counts as having no
    // extension.
    if (dot == std::u16string_view::npos ||
        (separator != std::u16string_view::npos && dot < separator)) {
        return {};
    }
    std::u16string extension(fileName.substr(dot));
    for (char16_t& c : extension) c = AsciiLower(c);
    return extension;
}

std::u16string ExtensionForFilterIndex(int filterIndex) {
    const int row = std::max(filterIndex, 1) - 1;
    // The clamp above turns negative indices into row 0 as well, so they have to be refused here
    // by the original value.
    if (filterIndex < 0 || row >= SaveFilterCount()) return {};
    return std::u16string(SaveFormats()[static_cast<size_t>(row)].NewExtension);
}

const TSaveFormat* FormatOfExtension(std::u16string_view extension) {
    for (const TSaveFormat& format : SaveFormats()) {
        if (Chooses(format, extension)) return &format;
    }
    return nullptr;
}

void SaveQRCodeAs(const std::u16string& fileName, const TModuleGrid& grid,
                  const TQROutputOptions& options) {
    // Trimming must come before the extension is taken: "qr.png." would otherwise yield just "."
    // and choose no type. The error still quotes the name as it was given.
    const std::u16string stored = StoredFileName(fileName);
    const TSaveFormat* format = FormatOfExtension(FileExtension(stored));
    // Nothing is written, and the user is told rather than left believing it was.
    if (format == nullptr) throw EUnsupportedFileType(fileName);
    format->Write(stored, grid, options);
}

EUnsupportedFileType::EUnsupportedFileType(std::u16string_view fileName)
    : Exception(UnsupportedTypeText(fileName)) {}
