#pragma once
// What reading QR codes back can raise.

#include <cstdint>

#include "Exception.h"

// A picture too large to read, or whose working copies cannot be held.
class EPictureTooLargeToRead : public Exception {
public:
    EPictureTooLargeToRead(int64_t width, int64_t height);
    const char* ClassName() const noexcept override { return "EPictureTooLargeToRead"; }
};

// A file that is not a picture the reader knows, or a damaged one.
class ENotAPicture : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ENotAPicture"; }
};
