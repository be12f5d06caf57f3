#pragma once
#include <cstdint>

#include "Exception.h"

// A picture whose pixels cannot be held: beyond the size limit or refused by the allocator.
class EPictureTooLarge : public Exception {
public:
    EPictureTooLarge(int64_t width, int64_t height);
    const char* ClassName() const noexcept override { return "EPictureTooLarge"; }
};
