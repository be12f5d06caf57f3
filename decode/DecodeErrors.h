#pragma once
// What reading QR codes back can raise.

#include <cstdint>

#include "Exception.h"

// A picture too large to read, or whose working copies cannot be held.
class EPictureTooLargeToRead : public Exception {
public:
    // Beyond what the reader takes at all.
    EPictureTooLargeToRead(int64_t width, int64_t height);
    const char* ClassName() const noexcept override { return "EPictureTooLargeToRead"; }

protected:
    using Exception::Exception;
};

// Memory ran out while reading a picture of that size (the picture's own, not a working
// copy's).
class EOutOfMemoryReading : public EPictureTooLargeToRead {
public:
    EOutOfMemoryReading(int64_t width, int64_t height);
    const char* ClassName() const noexcept override { return "EOutOfMemoryReading"; }
};

// A file that is not a picture the reader knows, or a damaged one.
class ENotAPicture : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ENotAPicture"; }
};
