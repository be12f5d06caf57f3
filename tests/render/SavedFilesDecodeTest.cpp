// BMP, JPEG, PNG and SVG files of the symbol, read back from disk and decoded with libzbar;
// PNG files also checked by pngcheck, SVG files by xmllint and drawn by librsvg's converter.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "PngFile.h"
#include "PngReader.h"
#include "QRCodeGenerator.h"
#include "SvgFile.h"
#include "TestFolder.h"
#include "ZbarDecoder.h"

namespace fs = std::filesystem;

namespace {

// The weights add up to 1000, so white stays 255, and pure red gives 76245 / 1000 = 76. Blue comes
// first, as in the bytes of a BMP row.
uint8_t Luma(uint8_t blue, uint8_t green, uint8_t red) {
    return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue) / 1000);
}

// Reads four bytes, lowest first. The caller must make sure that they exist. The top byte is
// widened to unsigned before the shift, which could otherwise reach the sign bit of an int.
uint32_t U32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A 24-bit bottom-up BMP as grey pixels.
TGreyImage ReadBmp(const std::string& file) {
    TGreyImage image;
    // 54 bytes are the file header of 14 and the info header of 40, so the fixed offsets read
    // below are inside the file. A rejected file gives an empty image, which then fails the size
    // checks of the test.
    if (file.size() < 54 || file.compare(0, 2, "BM") != 0) return image;
    image.Width = static_cast<int32_t>(U32(file, 18));
    image.Height = static_cast<int32_t>(U32(file, 22));
    // BMP rows are padded to a multiple of four bytes: a width of 330 takes 990 bytes of colour
    // and 992 in the file.
    const size_t rowBytes = (static_cast<size_t>(image.Width) * 3 + 3) & ~size_t{3};
    if (file.size() < U32(file, 10) + rowBytes * static_cast<size_t>(image.Height)) return {};
    for (int32_t y = 0; y < image.Height; ++y) {
        // The file stores the bottom row first, so the top row, y = 0, is read from the last
        // position.
        const auto* row = reinterpret_cast<const uint8_t*>(file.data()) + U32(file, 10) +
                          rowBytes * static_cast<size_t>(image.Height - 1 - y);
        for (int32_t x = 0; x < image.Width; ++x, row += 3)
            image.Pixels.push_back(Luma(row[0], row[1], row[2]));
    }
    return image;
}

TGreyImage ReadJpeg(const std::string& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager is attached before the decompressor is created, because creation can
    // already report errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the string, which must stay unchanged until decompression has
    // finished.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    TGreyImage image;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        // Reading the header sets the default output colours, so grey is chosen after it and
        // before the start. Grey output is one byte per pixel, which makes a row exactly Width
        // bytes long.
        cinfo.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&cinfo);
        // The output size is settled only once decompression has started.
        image.Width = static_cast<int32_t>(cinfo.output_width);
        image.Height = static_cast<int32_t>(cinfo.output_height);
        image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = image.Pixels.data() + static_cast<size_t>(cinfo.output_scanline) *
                                                     static_cast<size_t>(image.Width);
            // Each call moves output_scanline on, which both ends the loop and picks the next
            // target row.
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TGreyImage Grey(const std::optional<TPngImage>& png) {
    TGreyImage image;
    if (!png) return image;
    image.Width = png->Width;
    image.Height = png->Height;
    // Pixels hold blue in the low byte. The conversion to uint8_t drops whatever lies above red
    // after the last shift.
    for (uint32_t p : png->Pixels) image.Pixels.push_back(Luma(p & 0xFF, p >> 8 & 0xFF, p >> 16));
    return image;
}

// The exit status alone decides, and the tool's output is discarded. A tool that is not installed
// also counts as failure, so the tests need all of them present.
bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::unique_ptr<TQRCodeGenerator> Generator() {
    auto generator = std::make_unique<TQRCodeGenerator>();
    generator->SetQuietZone(4);
    generator->SetData(u"https://example.org/pixelgram");
    return generator;
}

// Pixels is 33 modules times DotSize plus Corner on both sides: 33 * 10 + 2 * 2 = 334, and 33 * 4
// + 2 * 3 = 138. A longer text that needs a larger symbol would change all three sizes.
struct TStyleCase {
    int32_t DotSize, Corner, Pixels;
    TColor Background, Foreground;
};
constexpr TStyleCase kStyles[] = {{10, 0, 330, clWhite, clBlack},
                                  {10, 2, 334, 0xCCFFFF, 0x800000},
                                  {4, 3, 138, 0xE0FFE0, 0x004000}};

TEST(SavedFiles, BmpAndJpegDecodeToTheTextAtTheirExactSize) {
    const TTestFolder folder("pixelgram-saved-files-");
    const fs::path& dir = folder.Path();
    const std::unique_ptr<TQRCodeGenerator> generator = Generator();
    ASSERT_EQ(generator->Rows(), 33);  // version 2 and the quiet zone
    for (const TStyleCase& t : kStyles) {
        SCOPED_TRACE("dot size " + std::to_string(t.DotSize) + ", corner " +
                     std::to_string(t.Corner));
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, t.DotSize, *generator, t.Background, t.Foreground, t.Corner);
        const TPixelView view{bitmap.Width(), bitmap.Height(),
                              reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
        SaveBmpFile((dir / "qr.bmp").u16string(), view);
        SaveJpegFile((dir / "qr.jpg").u16string(), view);
        for (const TGreyImage& image :
             {ReadBmp(ReadFile(dir / "qr.bmp")), ReadJpeg(ReadFile(dir / "qr.jpg"))}) {
            EXPECT_EQ(image.Width, t.Pixels);
            EXPECT_EQ(image.Height, t.Pixels);
            EXPECT_EQ(DecodeQRSymbols(image),
                      std::vector<std::string>{"https://example.org/pixelgram"});
        }
    }
}

TEST(SavedFiles, PngAndSvgDecodeToTheTextAtTheirExactSizeAndPassTheirFormatsCheckers) {
    const TTestFolder folder("pixelgram-saved-png-svg-");
    const fs::path& dir = folder.Path();
    const std::unique_ptr<TQRCodeGenerator> generator = Generator();
    const TGeneratorGrid grid(*generator);
    const fs::path png = dir / "qr.png", svg = dir / "qr.svg", drawn = dir / "drawn.png";
    for (const TStyleCase& t : kStyles) {
        SCOPED_TRACE("dot size " + std::to_string(t.DotSize) + ", corner " +
                     std::to_string(t.Corner));
        const TSymbolStyle style{t.DotSize, t.Background, t.Foreground, t.Corner};
        SavePngFile(png.u16string(), grid, style);
        SaveSvgFile(svg.u16string(), grid, style);
        EXPECT_TRUE(Succeeds("pngcheck -q '" + png.string() + "'"));
        EXPECT_TRUE(Succeeds("xmllint --noout --nonet '" + svg.string() + "'"));
        ASSERT_TRUE(
            Succeeds("rsvg-convert -f png -o '" + drawn.string() + "' '" + svg.string() + "'"));
        for (const fs::path& file : {png, drawn}) {
            const TGreyImage image = Grey(ReadPng(ReadFile(file)));
            EXPECT_EQ(image.Width, t.Pixels) << file;
            EXPECT_EQ(image.Height, t.Pixels) << file;
            EXPECT_EQ(DecodeQRSymbols(image),
                      std::vector<std::string>{"https://example.org/pixelgram"})
                << file;
        }
    }
}

}  // namespace
