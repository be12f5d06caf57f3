#include "Readability.h"

#include <algorithm>
#include <cmath>

namespace {

// Under this ratio many readers cannot tell the dark modules from the light ones.
constexpr double kMinimumContrast = 3.0;
// The light border the symbology asks for, in modules.
constexpr int32_t kRecommendedQuietZone = 4;

// One sRGB channel (0 to 255) as linear light.
double LinearChannel(uint32_t value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(TColor color) {
    const double red = LinearChannel(color & 0xFF);
    const double green = LinearChannel((color >> 8) & 0xFF);
    const double blue = LinearChannel((color >> 16) & 0xFF);
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

double ContrastRatio(TColor a, TColor b) {
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

std::u16string ReadabilityWarning(TColor background, TColor foreground, int32_t quietZone) {
    if (ContrastRatio(background, foreground) < kMinimumContrast) {
        return u"Low contrast: many readers will fail";
    }
    if (RelativeLuminance(foreground) > RelativeLuminance(background)) {
        return u"Light on dark: some readers cannot read inverted symbols";
    }
    if (quietZone < kRecommendedQuietZone)
        return u"Quiet zone under 4 modules: some readers need 4";
    return {};
}
