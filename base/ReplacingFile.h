#pragma once
// Writes a file beside its final name and puts it in place only once it is complete, so a
// failed save never leaves a partial file under the chosen name, and a file already there
// stays as it was until the new one is whole.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "Exception.h"

// A file could not be created, written or put in place.
class EFileWriteError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFileWriteError"; }
};

class TReplacingFile {
public:
    // Raises EFileWriteError, creating nothing, for a name holding U+0000 or an unpaired
    // surrogate, or when no free temporary name is found beside it.
    explicit TReplacingFile(const std::u16string& fileName);
    ~TReplacingFile();  // removes the unfinished file unless Commit succeeded
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    void Write(const void* data, size_t size);
    // Flushes, closes and moves the finished file onto the final name.
    void Commit();

private:
    // Raises EFileWriteError naming the file; the reason defaults to errno's text.
    [[noreturn]] void Fail(const char16_t* what, const char* reason = nullptr);

    std::u16string fileName_;  // as messages show it
    std::filesystem::path final_;
    std::filesystem::path temporary_;
    std::ofstream out_;
    bool committed_ = false;
};
