// PNG and SVG pictures of the symbol: read back with libpng and from the SVG's own shapes, they
// hold exactly the bitmap's pixels; their formats' details; and saves that fail.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "MakeQRBitmap.h"
#include "PngFile.h"
#include "PngReader.h"
#include "RenderErrors.h"
#include "ReplacingFile.h"
#include "SvgFile.h"
#include "TestFolder.h"
#include "TestGrid.h"

namespace fs = std::filesystem;

namespace {

// One grid and style to save. Name appears in the trace of a failing check, and the grid is held
// by value, so a case depends on nothing outside it.
struct TStyleCase {
    const char* Name;
    TTestGrid Grid;
    TSymbolStyle Style;
};

// Rows that end with a dark module, an empty row, a full one, and custom colours.
std::vector<TStyleCase> StyleCases() {
    const TTestGrid edges = TTestGrid::FromRows({"#...#", ".....", "#####", "..#.#", "#.#.."});
    return {
        {"random grid, dot 10", TTestGrid::Random(29, 7), {10, clWhite, clBlack, 0}},
        {"one pixel per module", TTestGrid::Random(33, 3), {1, clWhite, clBlack, 0}},
        {"corner bars, custom colours", TTestGrid::Random(25, 5), {4, 0xCCFFFF, 0x800000, 3}},
        {"runs at the edges, odd dot", edges, {7, 0x0000FF, 0xFFFFFF, 2}},
        {"one colour for both", edges, {3, 0x336699, 0x336699, 1}},
    };
}

// Gives the reference that the PNG and SVG tests compare with: the same grid and style drawn by
// MakeQRBitmap. The pixels are copied out because the bitmap is gone once the function returns.
std::vector<uint32_t> BitmapPixels(const TModuleGrid& grid, const TSymbolStyle& style) {
    TRasterBitmap bitmap;
    MakeQRBitmap(bitmap, style.DotSize, grid, style.Background, style.Foreground,
                 style.CornerThickness);
    const uint32_t* p = bitmap.Pixels();
    return {p, p + static_cast<size_t>(bitmap.Width()) * static_cast<size_t>(bitmap.Height())};
}

uint32_t Rgb(TColor color) { return ColorToPixel(color); }

class SymbolFiles : public ::testing::Test, public TTestFolder {
protected:
    SymbolFiles() : TTestFolder("pixelgram-symbol-files-") {}
};

TEST_F(SymbolFiles, PngIsAOneBitPaletteImageOfTheBitmapsPixels) {
    for (const TStyleCase& t : StyleCases()) {
        SCOPED_TRACE(t.Name);
        // Each case writes the same name again, so every save after the first also replaces a
        // finished file.
        SavePngFile(Name("qr.png"), t.Grid, t.Style, 144);
        const std::optional<TPngImage> png = ReadPng(Read("qr.png"));
        // The checks below dereference the result, so the test must stop here when the file cannot
        // be read as a PNG.
        ASSERT_TRUE(png);
        const TPictureSize size = QRPictureSize(t.Style.DotSize, t.Grid, t.Style.CornerThickness);
        EXPECT_EQ(png->Width, size.Width);
        EXPECT_EQ(png->Height, size.Height);
        EXPECT_EQ(png->ColorType, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png->BitDepth, 1);
        // The order matters: the background is entry 0 and the foreground entry 1. When both
        // colours are equal, the palette holds a single entry.
        std::vector<uint32_t> palette = {Rgb(t.Style.Background), Rgb(t.Style.Foreground)};
        if (t.Style.Background == t.Style.Foreground) palette.pop_back();
        EXPECT_EQ(png->Palette, palette);
        EXPECT_TRUE(png->HasPhys);
        EXPECT_EQ(png->PhysUnit, PNG_RESOLUTION_METER);
        // PNG counts pixels per metre: 144 / 0.0254 = 5669.3, rounded to 5669.
        EXPECT_EQ(png->PixelsPerMetreX, 5669u);  // 144 pixels per inch
        EXPECT_EQ(png->PixelsPerMetreY, 5669u);
        EXPECT_TRUE(png->Pixels == BitmapPixels(t.Grid, t.Style));
    }
}

TEST_F(SymbolFiles, PngBytesForTheClipboardAreTheFilesBytes) {
    const TTestGrid grid = TTestGrid::Random(21, 9);
    const TSymbolStyle style{5, 0xE0FFE0, 0x004000, 2};
    SavePngFile(Name("qr.png"), grid, style);
    // Neither call names a resolution, so equal bytes also show that both fall back on the same
    // one. At 96 pixels per inch that is 96 / 0.0254 = 3779.5, rounded up to 3780.
    const std::vector<uint8_t> bytes = MakePngBytes(grid, style);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Read("qr.png"));
    EXPECT_EQ(ReadPng(Read("qr.png"))->PixelsPerMetreX, 3780u);  // 96 pixels per inch
}

// The SVG's own rects and path, painted by hand, give the bitmap's pixels.
struct TSvgPaint {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    int Rects = 0, Paths = 0;
    // Overwrites whatever was painted there before, as a later SVG shape covers an earlier one. An
    // index past the end of Pixels makes at() throw, so a shape reaching below the picture fails
    // the test instead of being clipped.
    void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        for (int32_t row = y; row < y + h; ++row)
            for (int32_t column = x; column < x + w; ++column)
                Pixels.at(static_cast<size_t>(row) * static_cast<size_t>(Width) +
                          static_cast<size_t>(column)) = color;
    }
};

// The space before the name keeps "width" from matching the end of a longer name such as
// "stroke-width". A missing attribute counts as 0, which is also SVG's default for x and y.
int32_t Attribute(const std::string& element, const char* name) {
    std::smatch m;
    const std::regex pattern(std::string(" ") + name + "=\"(-?[0-9]+)\"");
    return std::regex_search(element, m, pattern) ? std::stoi(m[1]) : 0;
}

// Turns "#ff8000" into 0xFF8000. Six digits give at most 0xFFFFFF, so the value for a missing fill
// cannot be mistaken for a real colour.
uint32_t FillOf(const std::string& element) {
    std::smatch m;
    return std::regex_search(element, m, std::regex("fill=\"#([0-9a-f]{6})\""))
               ? static_cast<uint32_t>(std::stoul(m[1], nullptr, 16))
               : 0xDEADBEEF;
}

// Takes the size from the root element, then paints rects and paths in document order, the order
// in which SVG stacks them. Without a root element the result stays 0 by 0, and the caller's size
// checks fail. Pixels that no shape covers keep the marker value and so differ from the bitmap.
TSvgPaint PaintSvg(const std::string& svg) {
    TSvgPaint paint;
    std::smatch m;
    if (!std::regex_search(svg, m, std::regex("<svg [^>]*>"))) return paint;
    const std::string root = m[0];
    paint.Width = Attribute(root, "width");
    paint.Height = Attribute(root, "height");
    paint.Pixels.assign(static_cast<size_t>(paint.Width) * static_cast<size_t>(paint.Height),
                        0xDEADBEEF);
    const std::regex element("<(rect|path) [^>]*/>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::string e = (*it)[0];
        const uint32_t color = FillOf(e);
        if ((*it)[1] == "rect") {
            ++paint.Rects;
            paint.Fill(Attribute(e, "x"), Attribute(e, "y"), Attribute(e, "width"),
                       Attribute(e, "height"), color);
            continue;
        }
        ++paint.Paths;
        std::smatch d;
        std::regex_search(e, d, std::regex("d=\"([^\"]*)\""));
        const std::string data = d[1];
        // One run goes right, down, back left and closes. "M20 30h40v10h-40z" fills columns 20 to
        // 59 of rows 30 to 39.
        const std::regex run("M(-?[0-9]+) (-?[0-9]+)h([0-9]+)v([0-9]+)h-([0-9]+)z");
        size_t covered = 0;
        for (auto r = std::sregex_iterator(data.begin(), data.end(), run);
             r != std::sregex_iterator(); ++r) {
            EXPECT_EQ((*r)[3], (*r)[5]) << "a run is a closed rectangle";
            paint.Fill(std::stoi((*r)[1]), std::stoi((*r)[2]), std::stoi((*r)[3]),
                       std::stoi((*r)[4]), color);
            // Matches do not overlap, so their lengths add up to the length of the data only if
            // nothing stands before, between or after the runs.
            covered += static_cast<size_t>(r->length());
        }
        EXPECT_EQ(covered, data.size()) << "the path holds runs only";
    }
    return paint;
}

TEST_F(SymbolFiles, SvgDrawsTheBitmapsPixelsWithOneRectOnePathAndTheBars) {
    for (const TStyleCase& t : StyleCases()) {
        SCOPED_TRACE(t.Name);
        SaveSvgFile(Name("qr.svg"), t.Grid, t.Style);
        const std::string svg = Read("qr.svg");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
        const TPictureSize size = QRPictureSize(t.Style.DotSize, t.Grid, t.Style.CornerThickness);
        const std::string box = "viewBox=\"0 0 " + std::to_string(size.Width) + " " +
                                std::to_string(size.Height) + "\"";
        EXPECT_NE(svg.find(box), std::string::npos);
        EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
        // The picture has to stand alone, so it may hold no script, style sheet, link or embedded
        // image.
        for (const char* outside : {"<script", "href", "url(", "<image", "<style"})
            EXPECT_EQ(svg.find(outside), std::string::npos) << outside;

        const TSvgPaint paint = PaintSvg(svg);
        EXPECT_EQ(paint.Width, size.Width);
        EXPECT_EQ(paint.Height, size.Height);
        // All dark modules share one path, however many runs they form.
        EXPECT_EQ(paint.Paths, 1);
        EXPECT_EQ(paint.Rects, t.Style.CornerThickness > 0 ? 3 : 1);  // background and bars
        EXPECT_TRUE(paint.Pixels == BitmapPixels(t.Grid, t.Style));
    }
}

TEST_F(SymbolFiles, FailedSavesReportTheFileAndLeaveNothingOrTheOldFile) {
    const TTestGrid grid = TTestGrid::Random(21, 1);
    const TSymbolStyle style;
    EXPECT_THROW(SavePngFile(Name("missing/qr.png"), grid, style), EFileWriteError);
    EXPECT_THROW(SaveSvgFile(Name("missing/qr.svg"), grid, style), EFileWriteError);
    // A folder under the chosen name: the finished file cannot take its place.
    for (const char* name : {"taken.png", "taken.svg"}) {
        fs::create_directories(Path() / name / "inside");
        try {
            if (fs::path(name).extension() == ".png")
                SavePngFile(Name(name), grid, style);
            else
                SaveSvgFile(Name(name), grid, style);
            ADD_FAILURE() << "saving over a folder succeeded: " << name;
        } catch (const EFileWriteError& e) {
            // Both names are 9 characters long, and the range constructor widens each ASCII
            // character to UTF-16. A name of another length needs another end pointer.
            EXPECT_NE(e.Message().find(std::u16string(name, name + 9)), std::u16string::npos);
        }
        EXPECT_TRUE(fs::is_directory(Path() / name / "inside"));
    }
    { std::ofstream(Path() / "old.png") << "old contents"; }
    SavePngFile(Name("old.png"), grid, style);
    EXPECT_TRUE(ReadPng(Read("old.png")));
    EXPECT_EQ(Entries().size(), 3u) << "nothing but the two folders and old.png";

    // A grid whose picture's sides do not fit 32 bits is refused before anything is written.
    struct THugeGrid final : TModuleGrid {
        // With a dot size of 100 each side would be 3,000,000,000 pixels, more than the
        // 2,147,483,647 an int32_t holds. The grid computes its answers and stores no modules, so
        // it costs no memory.
        int32_t Rows() const override { return 30'000'000; }
        int32_t Columns() const override { return 30'000'000; }
        bool IsDark(int32_t, int32_t) const override { return false; }
    };
    EXPECT_THROW(SavePngFile(Name("huge.png"), THugeGrid(), {100}), EPictureTooLarge);
    EXPECT_THROW(SaveSvgFile(Name("huge.svg"), THugeGrid(), {100}), EPictureTooLarge);
    // A grid without modules is refused as a write error, not as a picture that is too large.
    EXPECT_THROW(SavePngFile(Name("empty.png"), TTestGrid(0, 0), style), EFileWriteError);
    // Still the two folders and old.png: none of the three refused saves left a file.
    EXPECT_EQ(Entries().size(), 3u);
}

TEST_F(SymbolFiles, WritersPassOnTheErrorOfWhereTheirBytesGo) {
    const TSymbolShapes picture = DrawSymbolShapes(TTestGrid::Random(21, 2), {});
    size_t calls = 0;
    const TByteSink full = [&](const void*, size_t) {
        // The first call succeeds and the second throws, so the error strikes when part of the
        // output has already been handed over.
        if (++calls == 2) throw EFileWriteError(u"The disk is full.");
    };
    for (const char* format : {"png", "svg"}) {
        // After the first format the counter stands at 2. Without the reset the next call would
        // make it 3, and the sink would never throw for the second format.
        calls = 0;
        try {
            if (format[0] == 'p')
                WritePng(picture, 96, full);
            else
                WriteSvg(DrawSymbolShapes(TTestGrid::Random(177, 2), {}), full);
            // Reached only if the writer swallowed the error or called the sink fewer than twice,
            // so each picture must be large enough to need a second call.
            ADD_FAILURE() << format << ": no error";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), u"The disk is full.") << format;
        }
    }
}

}  // namespace
