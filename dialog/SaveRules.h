#pragma once
// How the QR dialog turns the name chosen in its save dialog into a file type: the name's
// extension, the extension a bare name gets from the chosen filter entry, and the type that
// an extension stands for.

#include <string>
#include <string_view>

#include "Exception.h"

// The save dialog's filter: bitmap, metafile, JPEG, PNG and SVG entries, numbered 1 to 5.
inline constexpr std::u16string_view kSaveFilter =
    u"Bitmap (*.bmp)|*.bmp|Metfile (*.emf)|*.emf|JPEG (*.jpeg; *.jpg)|*.jpeg;*.jpg|"
    u"PNG image (*.png)|*.png|SVG image (*.svg)|*.svg";

// The number of entries in a filter of "Name|pattern" pairs: the highest filter index.
int SaveFilterCount(std::u16string_view filter = kSaveFilter);

enum class TSaveFormat { sfNone, sfBmp, sfEmf, sfJpeg, sfPng, sfSvg };

// The extension in ASCII lower case with its dot: from the last "." after the last path
// separator ("\", "/" or the drive's ":"); empty when the name has none.
std::u16string FileExtension(std::u16string_view fileName);

// The extension given to a name without one: entries 0 and 1 ".bmp", 2 ".emf", 3 ".jpg",
// 4 ".png", 5 ".svg", none for any other.
std::u16string ExtensionForFilterIndex(int filterIndex);

// ".bmp", ".emf", ".png" and ".svg" by themselves; JPEG for every extension found in the JPEG
// entry's text after its "JPEG" (".jpg", ".jpeg", ".jpe", ...), which ends where the next entry
// begins, so that parts of the entries after it (".pn", ".sv") are no JPEG; sfNone otherwise.
TSaveFormat FormatOfExtension(std::u16string_view extension,
                              std::u16string_view filter = kSaveFilter);

// A name whose extension is none of the types that can be saved.
class EUnsupportedFileType : public Exception {
public:
    explicit EUnsupportedFileType(std::u16string_view fileName);
    const char* ClassName() const noexcept override { return "EUnsupportedFileType"; }
};
