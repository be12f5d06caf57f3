// The reader over screen-like pictures: the read rate per kind of picture, which the summary
// prints; no payload that is not in the picture; each pass reads what only it reads; symbols
// from later passes take their place in reading order with their corners on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "QrReader.h"
#include "ScreenPictures.h"
#include "SymbolPictures.h"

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
    // Measured: 20 of 20 in every kind but the logo, 6 there (before these passes: 6, 9, 13,
    // 10, 20, 8, 16, 20, 17, 6, 1, 20, 20, 19, 20).
    const TKind kinds[] = {
        {TScreenKind::Scaled125Bilinear, 18},
        {TScreenKind::Scaled125Bicubic, 18},
        {TScreenKind::Scaled150Bilinear, 18},
        {TScreenKind::Scaled150Bicubic, 18},
        {TScreenKind::AntiAliased, 18},
        {TScreenKind::AntiAliased1_5, 18},
        {TScreenKind::OnePixel, 18},
        {TScreenKind::BlueOnYellow, 18},
        {TScreenKind::LowContrast, 18},
        {TScreenKind::Logo, 4},
        {TScreenKind::Blurred, 18},
        {TScreenKind::LightOnDark, 18},
        {TScreenKind::Rotated, 18},
        {TScreenKind::Several, 18},
        {TScreenKind::Jpeg, 18},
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

// Pictures that only one of the reader's passes reads (each was checked with that pass taken
// out): the test fails when any one of them is lost.
TEST(ScreenReading, EachPassReadsSymbolsTheOthersMiss) {
    const auto onScreen = [](TScreenKind kind, unsigned seed, int32_t width, int32_t height) {
        std::mt19937 random(seed);
        return ScreenPicture(kind, width, height, random);
    };
    // A symbol of low contrast with large modules: the sharpened enlargements hollow its
    // finders out, the local threshold at the symbol's scale does not.
    TScreenPicture lowContrast;
    {
        std::mt19937 random(28);
        lowContrast.Picture = Desktop(900, 700, random);
        TScreenSymbol symbol = ScreenSymbol(TScreenKind::AntiAliased, random);
        symbol.Picture = SymbolPicture(
            {std::u16string(symbol.Payload.begin(), symbol.Payload.end()), 4, 1, 4, 6});
        for (uint8_t& v : symbol.Picture.Pixels) v = v < 128 ? 170 : 200;
        symbol.Turned = true;  // its corners are not checked here
        Paste(lowContrast, symbol, 200, 150);
    }
    // A small picture of a light-on-dark symbol at a slant and turned: only the inverted
    // whole-picture retry reads it.
    TScreenPicture turnedLightOnDark;
    {
        const std::string payload = "https://example.org/screens";
        TGreyPicture picture = Rotated(
            Slanted(SymbolPicture({std::u16string(payload.begin(), payload.end()), 4, 1, 4, 2}),
                    35),
            30);
        for (uint8_t& v : picture.Pixels) v = static_cast<uint8_t>(255 - v);
        turnedLightOnDark.Picture = picture;
        turnedLightOnDark.Payloads = {payload};
    }
    const struct {
        const char* Pass;
        TScreenPicture Screen;
    } cases[] = {
        {"the picture as it is", onScreen(TScreenKind::Logo, 8, 800, 600)},
        {"local threshold around finders", lowContrast},
        {"twice enlarged and sharpened", onScreen(TScreenKind::Blurred, 2, 800, 600)},
        {"four times enlarged and sharpened",
         onScreen(TScreenKind::Scaled125Bilinear, 2, 800, 600)},
        {"whole-picture retries of a small picture", turnedLightOnDark},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PayloadsRead(c.Screen.Picture), c.Screen.Payloads)
            << c.Pass << ": " << c.Screen.Description;
}

// Four symbols that different passes read, in two lines: they come top to bottom and left to
// right whichever pass read them, and each one's corners lie on the symbol in the picture
// (mapped back from the copy it was read in: cropped, bordered, enlarged twice or four times).
TEST(ScreenReading, SymbolsOfEveryPassComeInReadingOrderWithTheirCornersOnThePicture) {
    std::mt19937 random(2812);
    TScreenPicture screen;
    screen.Picture = Desktop(1200, 800, random);
    // top left: blurred (enlarged twice); top right: plain; bottom left: 1.25 px (four
    // times); bottom right: low contrast.
    const TScreenKind kinds[] = {TScreenKind::Blurred, TScreenKind::AntiAliased,
                                 TScreenKind::Scaled125Bilinear, TScreenKind::LowContrast};
    const TPicturePoint places[] = {{60, 80}, {700, 40}, {90, 500}, {640, 460}};
    for (int i = 0; i < 4; ++i) {
        TScreenSymbol symbol = ScreenSymbol(kinds[i], random);
        // The 1.25 px symbol from a crisp one of a single pixel a module.
        while (kinds[i] == TScreenKind::Scaled125Bilinear && symbol.ModulePixels > 1.3)
            symbol = ScreenSymbol(kinds[i], random);
        Paste(screen, symbol, places[i].X, places[i].Y);
    }
    const std::vector<TReadSymbol> symbols = ReadQRCodes(screen.Picture);
    ASSERT_EQ(symbols.size(), 4u) << screen.Description;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(symbols[i].Payload(), screen.Payloads[i]) << i;
        // zbar's corners came within 1.1 px of the symbol's own; a copy's border or scale
        // left in the mapping moves them by 2 px or more.
        const double slack = 1.5;
        const std::vector<double>& expected = screen.Corners[i];
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(symbols[i].Corners[c].X, expected[2 * c], slack) << i << " corner " << c;
            EXPECT_NEAR(symbols[i].Corners[c].Y, expected[2 * c + 1], slack)
                << i << " corner " << c;
        }
    }
}

TEST(ScreenReading, ScreensWithoutSymbolsReadNothing) {
    std::mt19937 random(404);
    for (const auto& [width, height] : {std::pair{640, 480}, {1920, 1080}})
        EXPECT_TRUE(PayloadsRead(Desktop(width, height, random)).empty()) << width;
}

}  // namespace
