#pragma once
// How the QR dialog turns the name chosen in its save dialog into a file type: the name's
// extension, the extension a bare name gets from the chosen filter entry, and the type that
// an extension stands for.

#include <string>
#include <string_view>

#include "Exception.h"

// The save dialog's filter: bitmap, metafile and JPEG entries, numbered 1 to 3.
inline constexpr std::u16string_view kSaveFilter =
    u"Bitmap (*.bmp)|*.bmp|Metfile (*.emf)|*.emf|JPEG (*.jpeg; *.jpg)|*.jpeg;*.jpg";

// The number of entries in a filter of "Name|pattern" pairs: the highest filter index.
int SaveFilterCount(std::u16string_view filter = kSaveFilter);

enum class TSaveFormat { sfNone, sfBmp, sfEmf, sfJpeg };

// The extension in ASCII lower case with its dot: from the last "." after the last path
// separator ("\", "/" or the drive's ":"); empty when the name has none.
std::u16string FileExtension(std::u16string_view fileName);

// The extension given to a name without one: entries 0 and 1 ".bmp", 2 ".emf", 3 ".jpg",
// none for any other.
std::u16string ExtensionForFilterIndex(int filterIndex);

// ".bmp" and ".emf" by themselves; JPEG for every extension found in the filter's text after
// its first "JPEG" (".jpg", ".jpeg", ".jpe", ...); sfNone otherwise.
TSaveFormat FormatOfExtension(std::u16string_view extension,
                              std::u16string_view filter = kSaveFilter);

// A name whose extension is none of the types that can be saved.
class EUnsupportedFileType : public Exception {
public:
    explicit EUnsupportedFileType(std::u16string_view fileName);
    const char* ClassName() const noexcept override { return "EUnsupportedFileType"; }
};
