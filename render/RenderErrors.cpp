#include "RenderErrors.h"

#include <string>

namespace {

std::u16string Number(int64_t value) {
    const std::string digits = std::to_string(value);
    // Digits and a minus sign are ASCII, so each char widens unchanged.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

EPictureTooLarge::EPictureTooLarge(int64_t width, int64_t height)
    : Exception(u"The picture is too large: " + Number(width) + u" x " + Number(height) +
                u" pixels\nChoose a smaller dot size, or save it as PNG or SVG, which have no "
                u"size limit.") {}
