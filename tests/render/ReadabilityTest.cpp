/*
 * Checks the contrast ratio of two colours and the warning chosen for a pair of colours and a
 * quiet zone. The ratio is tested on its own first; a table then runs through ReadabilityWarning,
 * with rows on both sides of its limits and rows where several problems compete.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Readability.h"

namespace {

// Red goes in the low byte and blue in the third, so Rgb(255, 255, 0) is 0x00FFFF.
constexpr TColor Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | green << 8 | blue << 16;
}
constexpr TColor Gray(uint32_t level) { return Rgb(level, level, level); }

const std::u16string kLowContrast = u"Low contrast: many readers will fail";
const std::u16string kLightOnDark = u"Light on dark: some readers cannot read inverted symbols";
const std::u16string kQuietZone = u"Quiet zone under 4 modules: some readers need 4";

TEST(Readability, ContrastRatioSpansOneToTwentyOneWhicheverColourComesFirst) {
    // White has luminance 1 and black 0, so the ratio is 1.05 / 0.05 = 21, and swapping the
    // arguments must not invert it.
    EXPECT_DOUBLE_EQ(ContrastRatio(clBlack, clWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(clWhite, clBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb(12, 200, 99), Rgb(12, 200, 99)), 1.0);
    // Pure red on white, a well-known pair: 4.0 to two places.
    EXPECT_NEAR(ContrastRatio(Rgb(255, 0, 0), clWhite), 4.0, 0.005);
}

struct TWarningCase {
    const char* Name;
    TColor Background, Foreground;
    int32_t QuietZone;
    std::u16string Expected;
};

TEST(Readability, ShowsTheFirstWarningThatApplies) {
    // Gray 148 gives about 3.03 and gray 149 about 2.995, which pins the contrast limit to one
    // gray level. Quiet zones 4 and 3 do the same for the last warning.
    const std::vector<TWarningCase> cases = {
        {"black on white", clWhite, clBlack, 4, u""},
        {"wide quiet zone", clWhite, clBlack, 100, u""},
        {"navy on yellow", Rgb(255, 255, 0), Rgb(0, 0, 128), 4, u""},
        {"gray 148 on white, just over 3:1", clWhite, Gray(148), 4, u""},
        {"gray 149 on white, just under 3:1", clWhite, Gray(149), 4, kLowContrast},
        {"yellow on white", clWhite, Rgb(255, 255, 0), 4, kLowContrast},
        {"teal on silver", Gray(192), Rgb(0, 128, 128), 4, kLowContrast},
        {"one colour for both", Rgb(0, 128, 0), Rgb(0, 128, 0), 4, kLowContrast},
        {"white on black", clBlack, clWhite, 4, kLightOnDark},
        {"yellow on navy", Rgb(0, 0, 128), Rgb(255, 255, 0), 4, kLightOnDark},
        {"quiet zone 3", clWhite, clBlack, 3, kQuietZone},
        {"no quiet zone", clWhite, clBlack, 0, kQuietZone},
        // Several problems at once: the first in the order contrast, inversion, quiet zone.
        {"blue on black: low and inverted", clBlack, Rgb(0, 0, 255), 4, kLowContrast},
        {"white on black, no quiet zone", clBlack, clWhite, 0, kLightOnDark},
        {"yellow on white, no quiet zone", clWhite, Rgb(255, 255, 0), 0, kLowContrast},
    };
    for (const TWarningCase& c : cases) {
        // The row's name goes into the failure message, as the loop carries on after a mismatch.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadabilityWarning(c.Background, c.Foreground, c.QuietZone), c.Expected);
    }
}

}  // namespace
