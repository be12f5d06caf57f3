// The SVG reader: Pixelgram's own files and the shapes other generators write read back as
// their symbols, modules stay whole pixels, and everything else is refused with a message
// that says what was found.
#include <gtest/gtest.h>

#include "DecodeErrors.h"
#include "ModuleGrid.h"
#include "QRCodeGenerator.h"
#include "QrReader.h"
#include "SvgFile.h"
#include "SvgPicture.h"
#include "Utf8.h"

namespace {

const std::u16string kText = u"Read from an SVG file";

class SvgPicture : public ::testing::Test {
public:
    SvgPicture() {
        generator.BeginUpdate();
        generator.SetData(kText);
        generator.SetEncoding(4);
        generator.EndUpdate(true);
    }
    std::vector<std::string> Read(const std::string& svg) const {
        std::vector<std::string> payloads;
        for (const TReadSymbol& s : ReadQRCodes(DecodeSvg(svg))) payloads.push_back(s.Payload());
        return payloads;
    }
    // The dark modules, one call per module, with the quiet zone counted in.
    template <class TModule>
    std::string Modules(TModule module) const {
        std::string out;
        for (int32_t row = 0; row < generator.Rows(); ++row)
            for (int32_t column = 0; column < generator.Columns(); ++column)
                if (generator.IsDark(row, column)) out += module(column, row);
        return out;
    }
    std::string Side() const { return std::to_string(generator.Columns()); }
    TQRCodeGenerator generator;
    const std::vector<std::string> expected{Utf16ToUtf8(kText)};
};

TEST_F(SvgPicture, PixelgramsOwnFilesReadBack) {
    const TGeneratorGrid grid(generator);
    for (const TSymbolStyle& style :
         {TSymbolStyle{4, clWhite, clBlack, 0}, TSymbolStyle{3, 0xE0FFFF, 0x402000, 5}}) {
        std::string svg;
        WriteSvg(DrawSymbolShapes(grid, style), [&](const void* data, size_t size) {
            svg.append(static_cast<const char*>(data), size);
        });
        ASSERT_TRUE(LooksLikeSvg(svg));
        EXPECT_EQ(Read(svg), expected) << style.DotSize;
    }
}

// The forms other generators use: a rect per module in a scaled viewBox; one path with
// absolute moves and relative lines, commas and a style; a group that moves and scales its
// modules, drawn as an outline of H and V lines with the even-odd rule.
TEST_F(SvgPicture, TheShapesOtherGeneratorsWriteReadBack) {
    const std::string rects =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"290px\" height=\"290px\" viewBox=\"0 "
        "0 " +
        Side() + " " + Side() +
        "\"><title>QR</title><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>" +
        Modules([](int x, int y) {
            return "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y) +
                   "' width='1' height='1' fill='black'/>";
        }) +
        "</svg>";
    const std::string path =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " + Side() + " " + Side() +
        "'><path style='fill: rgb(0, 0, 0)' d='" + Modules([](int x, int y) {
            return "M" + std::to_string(x) + "," + std::to_string(y) + "h1v1h-1z ";
        }) +
        "'/></svg>";
    const std::string grouped =
        "<svg xmlns='http://www.w3.org/2000/svg' width='500' height='500'>"
        "<rect width='500' height='500' fill='white'/><g transform='translate(10 10) scale(8)' "
        "fill='#000000' fill-rule='evenodd'><path d='" +
        Modules([](int x, int y) {
            const std::string l = std::to_string(x), t = std::to_string(y),
                              r = std::to_string(x + 1), b = std::to_string(y + 1);
            return "M" + l + " " + t + "H" + r + "V" + b + "H" + l + "V" + t + "Z";
        }) +
        "'/></g><!-- made by hand --></svg>";
    for (const std::string* svg : {&rects, &path, &grouped}) {
        ASSERT_TRUE(LooksLikeSvg(*svg));
        EXPECT_EQ(Read(*svg), expected) << svg->substr(0, 60);
    }
}

TEST(SvgPictureDrawing, UnitsBecomeWholePixelsAndLaterShapesPaintOver) {
    // Two units wide: a black left half, a grey square painted over its lower part.
    const TGreyPicture picture = DecodeSvg(
        "<svg viewBox='0 0 2 1'><rect width='1' height='1'/>"
        "<path fill='#808080' d='M0 0.5 H 0.5 V 1 H 0 Z'/></svg>");
    ASSERT_EQ(picture.Width, 600);  // enlarged by a whole factor to 600 pixels
    ASSERT_EQ(picture.Height, 300);
    EXPECT_EQ(picture.At(299, 0), 0);
    EXPECT_EQ(picture.At(300, 0), 255);
    EXPECT_EQ(picture.At(0, 149), 0);
    EXPECT_EQ(picture.At(0, 150), GreyOf(0x80, 0x80, 0x80));
    EXPECT_EQ(picture.At(149, 299), GreyOf(0x80, 0x80, 0x80));
    EXPECT_EQ(picture.At(150, 299), 0);
    // Nonzero winding fills a hole drawn the same way round; even-odd leaves it open.
    const std::string square = "M0 0h4v4h-4z M1 1h2v2h-2z";
    const TGreyPicture nonzero =
        DecodeSvg("<svg viewBox='0 0 4 4'><path d='" + square + "'/></svg>");
    const TGreyPicture evenodd =
        DecodeSvg("<svg viewBox='0 0 4 4'><path fill-rule='evenodd' d='" + square + "'/></svg>");
    EXPECT_EQ(nonzero.At(300, 300), 0);
    EXPECT_EQ(evenodd.At(300, 300), 255);
    EXPECT_EQ(evenodd.At(10, 10), 0);
}

TEST(SvgPictureDrawing, WhatIsNotReadIsRefusedWithWhatWasFound) {
    const std::pair<const char*, const char*> cases[] = {
        {"<svg viewBox='0 0 9 9'><circle cx='4' cy='4' r='2'/></svg>", "<circle>"},
        {"<svg viewBox='0 0 9 9'><path d='M0 0C1 1 2 2 3 3z'/></svg>", "curves"},
        {"<svg viewBox='0 0 9 9'><path d='M0 0L3 3H0z'/></svg>", "slanted line"},
        {"<svg viewBox='0 0 9 9'><g transform='rotate(45)'><rect width='1' height='1'/></g></svg>",
         "turned or slanted"},
        {"<svg viewBox='0 0 9 9'><rect width='1' height='1' fill='url(#g)'/></svg>",
         "only plain colours"},
        {"<svg viewBox='0 0 9 9'><rect width='1' height='1' rx='0.5'/></svg>", "rounded"},
        {"<svg><rect width='1' height='1'/></svg>", "without a size"},
        {"<svg width='10cm' height='10cm'/>", "only pixels"},
        {"<svg viewBox='0 0 9 9'><svg/></svg>", "<svg> inside"},
        {"<svg viewBox='0 0 9 9'><text>QR</text></svg>", "<text>"},
        {"<svg viewBox='0 0 9 9'><rect width='1' height='1'></svg>", "damaged"},
        {"<svg viewBox='0 0 9 9'><path d='M0 0h1v1h-1z 5'/></svg>", "damaged"},
        {"<svg viewBox='0 0 9 9' <rect/></svg>", "damaged"},
        {"<html><svg viewBox='0 0 9 9'/></html>", "Not an SVG picture"},
    };
    for (const auto& [svg, says] : cases) {
        try {
            DecodeSvg(svg);
            ADD_FAILURE() << "read: " << svg;
        } catch (const ENotAPicture& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}

TEST(SvgPictureDrawing, TellsSvgFilesByTheirFirstElement) {
    const std::pair<const char*, bool> cases[] = {
        {"<svg/>", true},
        {"\xEF\xBB\xBF  <?xml version='1.0'?><!-- x --><!DOCTYPE svg><svg>", true},
        {"<svg:svg xmlns:svg='http://www.w3.org/2000/svg'>", true},
        {"<svgx>", false},
        {"<html><svg>", false},
        {"svg", false},
        {"", false},
    };
    for (const auto& [bytes, svg] : cases) EXPECT_EQ(LooksLikeSvg(bytes), svg) << bytes;
}

}  // namespace
