#pragma once
// Writes a file beside its final name and puts it in place only once it is complete, so a
// failed save never leaves a partial file under the chosen name, and a file already there
// stays as it was until the new one is whole.

#include <cstddef>
#include <string>
#include <vector>

#include "Exception.h"
#include "SystemFile.h"

// A file could not be created, written or put in place.
class EFileWriteError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFileWriteError"; }
};

class TReplacingFile {
public:
    // Raises EFileWriteError, creating nothing, for a name holding U+0000 or an unpaired
    // surrogate; raises it too when the file beside the name cannot be created.
    explicit TReplacingFile(const std::u16string& fileName);
    ~TReplacingFile();  // removes the unfinished file unless Commit succeeded
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Raises EFileWriteError when the data cannot be written; every later call raises too.
    void Write(const void* data, size_t size);
    // Writes what is buffered, closes and moves the finished file onto the final name.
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
