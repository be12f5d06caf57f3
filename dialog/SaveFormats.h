#pragma once
// The file types the QR dialog saves, one row each: the save dialog's filter entry, the
// extensions, how a name's extension chooses the type, and the writer. The filter, the
// extension a bare name gets, the error text that lists the types and the choice of writer
// all come from this table: a new type is one row and its writer.

#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "ModuleGrid.h"
#include "QROutput.h"

// Writes the grid, drawn with the options, as a file of one type. Every writer fails the same
// way: EFileWriteError naming the file and the system's reason (EPictureTooLarge when the
// picture cannot be held), and no partial file under the name.
using TSaveWriter = void (*)(const std::u16string& fileName, const TModuleGrid& grid,
                             const TQROutputOptions& options);

struct TSaveFormat {
    // The filter entry's name: "Bitmap" lists as "Bitmap (*.bmp)".
    std::u16string_view FilterName;
    // The type as the error text for a name of no type calls it.
    std::u16string_view TypeName;
    // Lower case with their dot, in the filter's order.
    std::vector<std::u16string_view> Extensions;
    // Given to a name typed without an extension while this entry is chosen.
    std::u16string_view NewExtension;
    // Whether a shortened extension also chooses the type: any start of one of its
    // extensions from three characters on (".jp", ".jpe").
    bool TakesShortenedExtensions = false;
    // Proposed in the save dialog when a vector drawing mode is chosen (the first row is
    // proposed for the bitmap modes).
    bool ForVectorModes = false;
    TSaveWriter Write = nullptr;
};

// Every type, in the filter's order: row i is filter index i + 1.
const std::vector<TSaveFormat>& SaveFormats();

// The save dialog's filter: "Name (*.a; *.b)|*.a;*.b|..." for every row.
std::u16string SaveFilter();
// The number of filter entries: the highest filter index.
int SaveFilterCount();
// The filter index proposed for a drawing mode of that kind.
int ProposedFilterIndex(bool vectorMode);

// The name as the system stores it: without the dots and spaces that end it, which the
// system drops ("qr.png." is stored as qr.png, "qr.png  " too). The type is chosen, and the
// file written, by this name. A name that would be left without any is kept as given.
std::u16string StoredFileName(std::u16string_view fileName);

// The extension in ASCII lower case with its dot: from the last "." after the last path
// separator ("\", "/" or the drive's ":"); empty when the name has none.
std::u16string FileExtension(std::u16string_view fileName);

// The extension given to a name without one: the new extension of the filter entry (index 0,
// the system's own entry, as 1), none for an index beyond the entries.
std::u16string ExtensionForFilterIndex(int filterIndex);

// The type an extension (lower case, with its dot) stands for; null for none.
const TSaveFormat* FormatOfExtension(std::u16string_view extension);

// Writes the grid as the type the stored name's extension chooses, under that name. Raises
// EUnsupportedFileType, writing nothing, when it chooses none; otherwise what the type's
// writer raises.
void SaveQRCodeAs(const std::u16string& fileName, const TModuleGrid& grid,
                  const TQROutputOptions& options);

// A name whose extension is none of the types that can be saved.
class EUnsupportedFileType : public Exception {
public:
    explicit EUnsupportedFileType(std::u16string_view fileName);
    const char* ClassName() const noexcept override { return "EUnsupportedFileType"; }
};
