#include "DecodeErrors.h"

#include <cstdint>
#include <string>

namespace {

std::u16string Number(int64_t value) {
    std::u16string digits;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest int64_t has no positive counterpart.
    uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // Runs at least once, so 0 gives "0".
    do digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    while ((rest /= 10) > 0);
    return negative ? u"-" + digits : digits;
}

}  // namespace

EPictureTooLargeToRead::EPictureTooLargeToRead(int64_t width, int64_t height)
    : Exception(u"The picture is too large to read: " + Number(width) + u" x " + Number(height) +
                u" pixels") {}

EOutOfMemoryReading::EOutOfMemoryReading(int64_t width, int64_t height)
    : EPictureTooLargeToRead(u"Not enough memory to read the picture: " + Number(width) + u" x " +
                             Number(height) + u" pixels") {}
