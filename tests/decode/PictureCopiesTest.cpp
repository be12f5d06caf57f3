// The reader's passes over every pixel, which run in blocks with a remainder: the local
// threshold against its definition pixel by pixel, and the finder search on rows whose runs
// are long, short and at every offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "FinderCandidates.h"
#include "PictureCopies.h"

namespace {

// Dark where (pixel + offset) times the window's area is below the window's sum, the edges
// repeated: the threshold as it is defined, one window at a time.
uint8_t ThresholdByDefinition(const TGreyPicture& picture, int32_t x, int32_t y, int32_t radius,
                              int32_t offset) {
    uint32_t sum = 0;
    for (int32_t dy = -radius; dy <= radius; ++dy)
        for (int32_t dx = -radius; dx <= radius; ++dx)
            sum += picture.At(std::clamp(x + dx, 0, picture.Width - 1),
                              std::clamp(y + dy, 0, picture.Height - 1));
    const auto side = static_cast<uint32_t>(2 * radius + 1);
    return (picture.At(x, y) + static_cast<uint32_t>(offset)) * side * side < sum ? 0 : 255;
}

TEST(PictureCopies, LocalThresholdMatchesItsDefinitionAtEverySizeAndRadius) {
    std::mt19937 random(31);
    const struct {
        int32_t Width, Height, Radius, Offset;
    } cases[] = {{1, 1, 0, 0},  {1, 9, 3, 4},    {15, 4, 1, 2},  {16, 16, 15, 4},
                 {17, 5, 8, 2}, {33, 20, 15, 4}, {100, 7, 2, 0}, {47, 40, 40, 4}};
    for (const auto& c : cases) {
        TGreyPicture picture;
        picture.Width = c.Width;
        picture.Height = c.Height;
        picture.Pixels.resize(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height));
        // Flat patches with noise, so that both sides of the threshold occur.
        for (size_t i = 0; i < picture.Pixels.size(); ++i)
            picture.Pixels[i] = static_cast<uint8_t>((i / 5) % 3 * 90 + random() % 12);
        const TGreyPicture threshold = LocalThreshold(picture, c.Radius, c.Offset);
        ASSERT_EQ(threshold.Width, c.Width);
        ASSERT_EQ(threshold.Height, c.Height);
        for (int32_t y = 0; y < c.Height; ++y)
            for (int32_t x = 0; x < c.Width; ++x)
                ASSERT_EQ(threshold.At(x, y),
                          ThresholdByDefinition(picture, x, y, c.Radius, c.Offset))
                    << c.Width << "x" << c.Height << " radius " << c.Radius << " at " << x << ","
                    << y;
    }
}

TEST(PictureCopies, FinderSearchFindsAFinderAtAnyOffsetInWideRuns) {
    for (const int32_t left : {0, 3, 13, 60, 501}) {
        for (const int32_t module : {1, 2, 5}) {
            // A white row of 600 pixels around one finder pattern drawn at that offset.
            TGreyPicture picture;
            picture.Width = 600;
            picture.Height = 9 * module;
            picture.Pixels.assign(static_cast<size_t>(picture.Width) * picture.Height, 255);
            for (int32_t y = 0; y < 7 * module; ++y)
                for (int32_t x = 0; x < 7 * module; ++x) {
                    const int32_t ring =
                        std::max(std::abs(x / module - 3), std::abs(y / module - 3));
                    if (ring != 2)
                        picture.Pixels[static_cast<size_t>(y + module) * picture.Width + left + x +
                                       1] = 0;
                }
            const std::vector<TFinderCandidate> found = FindFinderCandidates(picture, 15, 4);
            ASSERT_EQ(found.size(), 1u) << "left " << left << " module " << module;
            EXPECT_NEAR(found[0].X, left + 1 + 3.5 * module, 1) << left << " " << module;
            EXPECT_NEAR(found[0].Y, module + 3.5 * module, 1) << left << " " << module;
            EXPECT_NEAR(found[0].Module, module, 0.5) << left << " " << module;
            EXPECT_FALSE(found[0].LightOnDark);
        }
    }
}

}  // namespace
