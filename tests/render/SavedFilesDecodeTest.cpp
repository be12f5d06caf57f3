// BMP and JPEG files of the symbol, read back from disk and decoded with libzbar.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "QRCodeGenerator.h"
#include "ZbarDecoder.h"

namespace fs = std::filesystem;

namespace {

uint8_t Luma(uint8_t blue, uint8_t green, uint8_t red) {
    return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue) / 1000);
}

uint32_t U32(const std::string& b, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A 24-bit bottom-up BMP as grey pixels.
TGreyImage ReadBmp(const std::string& file) {
    TGreyImage image;
    if (file.size() < 54 || file.compare(0, 2, "BM") != 0) return image;
    image.Width = static_cast<int32_t>(U32(file, 18));
    image.Height = static_cast<int32_t>(U32(file, 22));
    const size_t rowBytes = (static_cast<size_t>(image.Width) * 3 + 3) & ~size_t{3};
    if (file.size() < U32(file, 10) + rowBytes * static_cast<size_t>(image.Height)) return {};
    for (int32_t y = 0; y < image.Height; ++y) {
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
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    TGreyImage image;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&cinfo);
        image.Width = static_cast<int32_t>(cinfo.output_width);
        image.Height = static_cast<int32_t>(cinfo.output_height);
        image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height));
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = image.Pixels.data() + static_cast<size_t>(cinfo.output_scanline) *
                                                     static_cast<size_t>(image.Width);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return image;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SavedFiles, BmpAndJpegDecodeToTheTextAtTheirExactSize) {
    const fs::path dir = fs::temp_directory_path() / "pixelgram-saved-files";
    fs::remove_all(dir);
    fs::create_directories(dir);
    TQRCodeGenerator generator;
    generator.SetQuietZone(4);
    generator.SetData(u"https://example.org/pixelgram");
    ASSERT_EQ(generator.Rows(), 33);  // version 2 and the quiet zone
    struct Case {
        int32_t DotSize, Corner, Pixels;
        TColor Background, Foreground;
    } cases[] = {{10, 0, 330, clWhite, clBlack},
                 {10, 2, 334, 0xCCFFFF, 0x800000},
                 {4, 3, 138, 0xE0FFE0, 0x004000}};
    for (const Case& t : cases) {
        SCOPED_TRACE("dot size " + std::to_string(t.DotSize) + ", corner " +
                     std::to_string(t.Corner));
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, t.DotSize, generator, t.Background, t.Foreground, t.Corner);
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
    fs::remove_all(dir);
}

}  // namespace
