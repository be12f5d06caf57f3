#pragma once
// Writes a file beside its final name and puts it in place only once it is complete, so a
// failed save never leaves a partial file under the chosen name, and a file already there
// stays as it was until the new one is whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "SystemFile.h"

// A file could not be created, written or put in place.
class EFileWriteError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFileWriteError"; }
};

// The device a file name stands for: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 or
// LPT1 to LPT9 (the system also counts COM and LPT with a superscript 1, 2 or 3), in upper
// case, whatever the case, drive and folder of the name, and with anything after a dot or a
// colon or spaces before them; empty for the name of a file.
std::u16string DeviceNamed(std::u16string_view name);
// Why such a name is refused: "COM1 is the name of a device, not of a file (...)".
std::u16string DeviceNameText(const std::u16string& device);
// Whether the name holds a ":" after its drive, as "qr.png:x" does: on NTFS that writes a
// hidden stream inside qr.png instead of a file.
bool NamesAStream(std::u16string_view name);
// Why such a name is refused.
std::u16string StreamNameText();

class TReplacingFile {
public:
    // Raises EFileWriteError, creating nothing, for a name holding U+0000 or an unpaired
    // surrogate, for the name of a device (CON, NUL, COM1, ... with any extension), for a name
    // with a stream part ("qr.png:x"), and for a read-only file; raises it too when the file beside
    // the name cannot be created. First removes what earlier saves of the name left unfinished
    // beside it, unless one still writes it.
    explicit TReplacingFile(const std::u16string& fileName);
    ~TReplacingFile();  // removes the unfinished file unless Commit succeeded
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Raises EFileWriteError when the data cannot be written; every later call raises too.
    void Write(const void* data, size_t size);
    // Writes what is buffered, closes and moves the finished file onto the final name. A
    // write the disk has no room for raises with the system's text for a full disk.
    void Commit();

private:
    void WriteBuffered();
    // Raises EFileWriteError naming the file, with the reason when there is one.
    [[noreturn]] void Fail(const char16_t* what, const std::u16string& reason);

    std::u16string fileName_;   // as given, and as messages show it
    std::u16string temporary_;  // the unfinished file beside it
    TSystemFile file_;
    // Writers hand over pieces of a few bytes (PNG chunk headers, SVG path steps): gathered
    // here, they reach the system in large writes.
    std::vector<unsigned char> buffer_;
    bool failed_ = false;
    bool committed_ = false;
};
