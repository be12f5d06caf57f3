#include "DecodeErrors.h"

#include <string>

namespace {

std::u16string Number(int64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

EPictureTooLargeToRead::EPictureTooLargeToRead(int64_t width, int64_t height)
    : Exception(u"The picture is too large to read: " + Number(width) + u" x " + Number(height) +
                u" pixels") {}
