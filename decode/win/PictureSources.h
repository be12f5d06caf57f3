#pragma once
// Where the decode commands find pictures on Windows: the clipboard, the screen and picture
// files (through WIC, the system's imaging component), each made a grey picture for the
// reader.

#include <windows.h>

#include <string>
#include <vector>

#include "DecodeErrors.h"
#include "GreyPicture.h"
#include "QrReader.h"

struct TFoundPicture {
    std::u16string Where;  // for messages: "the clipboard's bitmap", a file's name, ...
    TGreyPicture Picture;
};

// A picture source that failed as a whole: the clipboard cannot be opened, the screen cannot
// be captured, COM or WIC are missing.
class EPictureSourceError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EPictureSourceError"; }
};

// The clipboard's picture: a bitmap (in any of the forms the clipboard renders as one), else
// PNG bytes, else an enhanced metafile; else every picture file copied in Explorer. Empty
// when it holds none of these. Files that are not pictures are reported in skipped.
std::vector<TFoundPicture> ClipboardPictures(HWND owner, std::vector<std::u16string>& skipped);

// The symbols on a found picture (ReadQRCodes). Running out of memory names the size of the
// source the user has, not that of the reduced picture read.
std::vector<TReadSymbol> ReadFoundPicture(const TFoundPicture& found);

// What every monitor shows now, as one picture of the whole desktop.
TFoundPicture ScreenPicture();

// What follows a picture's name when it is none of the kinds read.
inline constexpr char16_t kNotAPictureWords[] =
    u"is not a picture (readable: BMP, PNG, JPEG, GIF, TIFF, EMF, WMF, SVG)";

// A picture file: an enhanced or Windows metafile (played into a bitmap, PictureFiles.cpp),
// SVG (SvgPicture.h), or what WIC reads (BMP, PNG, JPEG, GIF, TIFF, ...: its first frame).
// Raises ENotAPicture with a sentence that names the file and says what happened: "... is not
// a picture (readable: ...)", "... is in use by another program", "... is a folder, not a
// picture", "... is too large for the memory left", "... is damaged or cut short".
TGreyPicture ReadPictureFromFile(const std::u16string& fileName);
// What a failure reading a picture means, in words that follow its name ("is in use by another
// program", ...); a Win32 error as HRESULT_FROM_WIN32.
std::u16string PictureFailureWords(HRESULT result);
// Picture bytes in memory through WIC; the messages begin with the subject.
TGreyPicture ReadPictureBytesWithWic(const void* bytes, size_t size,
                                     const std::u16string& subject = u"The picture");
