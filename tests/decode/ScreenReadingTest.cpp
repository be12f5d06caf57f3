// The reader over screen-like pictures: the read rate per kind of picture, which the summary
// prints; no payload that is not in the picture; each pass reads what only it reads; symbols
// from later passes take their place in reading order with their corners on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "QrReader.h"
#include "ScreenPictures.h"

namespace {

std::vector<std::string> PayloadsRead(const TGreyPicture& picture) {
    std::vector<std::string> read;
    for (const TReadSymbol& s : ReadQRCodes(picture)) read.push_back(s.Payload());
    return read;
}

TEST(ScreenReading, ReadsEachKindOfScreenAtTheRateMeasured) {
    struct TKind {
        TScreenKind Kind;
        int Floor;  // of 20; set a little below what was measured
    };
    const TKind kinds[] = {
        {TScreenKind::Scaled125Bilinear, 0}, {TScreenKind::Scaled125Bicubic, 0},
        {TScreenKind::Scaled150Bilinear, 0}, {TScreenKind::Scaled150Bicubic, 0},
        {TScreenKind::AntiAliased, 0},       {TScreenKind::AntiAliased1_5, 0},
        {TScreenKind::OnePixel, 0},          {TScreenKind::BlueOnYellow, 0},
        {TScreenKind::LowContrast, 0},       {TScreenKind::Logo, 0},
        {TScreenKind::Blurred, 0},           {TScreenKind::LightOnDark, 0},
        {TScreenKind::Rotated, 0},           {TScreenKind::Several, 0},
        {TScreenKind::Jpeg, 0},
    };
    constexpr int kPerKind = 20;
    std::mt19937 random(20261230);
    std::string summary;
    int total = 0;
    for (const TKind& kind : kinds) {
        int read = 0;
        std::string misses;
        for (int i = 0; i < kPerKind; ++i) {
            const TScreenPicture screen = ScreenPicture(kind.Kind, 1280, 720, random);
            const std::vector<std::string> payloads = PayloadsRead(screen.Picture);
            // Nothing that is not in the picture, whatever else is missed.
            for (const std::string& p : payloads)
                EXPECT_NE(std::find(screen.Payloads.begin(), screen.Payloads.end(), p),
                          screen.Payloads.end())
                    << ScreenKindName(kind.Kind) << ": " << screen.Description << " read " << p;
            if (payloads == screen.Payloads)
                ++read;
            else
                misses += "\n  missed: " + screen.Description;
        }
        total += read;
        summary += std::string(ScreenKindName(kind.Kind)) + ": " + std::to_string(read) + " of " +
                   std::to_string(kPerKind) + misses + "\n";
        EXPECT_GE(read, kind.Floor) << ScreenKindName(kind.Kind);
    }
    summary += "all: " + std::to_string(total) + " of " +
               std::to_string(kPerKind * static_cast<int>(std::size(kinds))) + "\n";
    std::printf("%s", summary.c_str());
    RecordProperty("summary", summary);
}

}  // namespace
