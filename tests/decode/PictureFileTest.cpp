// Picture files as the reader takes them: the program's own saved files read back to their
// payload, small hand-made files of the layouts other programs write, and damaged files.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "PictureFile.h"
#include "PictureSize.h"
#include "PngFile.h"
#include "QRCodeGenerator.h"
#include "QrReader.h"
#include "RasterBitmap.h"
#include "SymbolPictures.h"
#include "TestFolder.h"
#include "Utf8.h"

namespace {

class PictureFiles : public ::testing::Test, public TTestFolder {
public:
    PictureFiles() : TTestFolder("pixelgram-picture-files-") {}
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test reads it back.
    void Write(const char* leaf, const std::string& bytes) const {
        std::ofstream(Path() / leaf, std::ios::binary) << bytes;
    }
};

// Keeps the pixels only, top row first; a case compares grey values and leaves width and height
// unchecked.
std::vector<uint8_t> GreyOfFile(const std::string& bytes) {
    return DecodePictureBytes(bytes).Pixels;
}

// Low byte first. The casts drop the higher bits, so Le32 can hand over the whole value:
// 0x12345678 becomes 78 56 34 12.
std::string Le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v) + Le16(v >> 16); }

// A BMP with a 40-byte header; extra is what comes between the header and the pixels.
std::string Bmp(int32_t width, int32_t height, int bits, uint32_t compression,
                const std::string& extra, const std::string& pixels) {
    // The pixels start after the 14-byte file header, the 40-byte information header and extra. A
    // palette of two colours is 8 bytes, which puts them at 62.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(extra.size());
    // A negative height keeps its bits through the cast, and in a BMP it means that the rows run
    // from the top down. The caller must pad the rows to four bytes, as nothing is added here.
    return "BM" + Le32(offset + static_cast<uint32_t>(pixels.size())) + Le32(0) + Le32(offset) +
           Le32(40) + Le32(static_cast<uint32_t>(width)) + Le32(static_cast<uint32_t>(height)) +
           Le16(1) + Le16(static_cast<uint32_t>(bits)) + Le32(compression) +
           Le32(static_cast<uint32_t>(pixels.size())) + Le32(2835) + Le32(2835) + Le32(0) +
           Le32(0) + extra + pixels;
}

TEST_F(PictureFiles, TheProgramsOwnSavedFilesReadBackToTheirPayload) {
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(u"Saved by Pixelgram — читается");
    generator.SetEncoding(4);
    generator.EndUpdate(true);
    TRasterBitmap bitmap;
    MakeQRBitmap(bitmap, 4, generator, 0xF0FFFF, 0x400000, 3);
    // The view only points at the bitmap's pixels, so the bitmap has to stay alive and unchanged
    // until both files are saved.
    const TPixelView view{bitmap.Width(), bitmap.Height(),
                          reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
    SaveBmpFile(Name("qr.bmp"), view);
    SaveJpegFile(Name("qr.jpg"), view);
    // The PNG is written from the generator's modules, not from the bitmap, so it takes a
    // different way to the file than the BMP and the JPEG.
    SavePngFile(Name("qr.png"), TGeneratorGrid(generator), {3, 0xF0FFFF, 0x400000, 0});
    std::string pgm = "P5\n# the same symbol\n" + std::to_string(bitmap.Width()) + " " +
                      std::to_string(bitmap.Height()) + "\n255\n";
    // Background pixels become 250 and the others 20, so this file has no pure black or white.
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            pgm += static_cast<char>(PixelToColor(bitmap.Pixel(x, y)) == 0xF0FFFF ? 250 : 20);
    Write("qr.pgm", pgm);

    for (const char* leaf : {"qr.bmp", "qr.jpg", "qr.png", "qr.pgm"}) {
        const std::vector<TReadSymbol> symbols = ReadQRCodes(ReadPictureFile(Path() / leaf));
        ASSERT_EQ(symbols.size(), 1u) << leaf;
        // Encoding 4 puts the text into the symbol as UTF-8, so the payload can be compared with
        // the converted text directly.
        EXPECT_EQ(symbols[0].Payload(), Utf16ToUtf8(generator.Data())) << leaf;
    }
}

TEST_F(PictureFiles, LayoutsOtherProgramsWrite) {
    const std::string palette2 = Le32(0x000000) + Le32(0xFFFFFF);
    const struct {
        const char* Case;
        std::string Bytes;
        std::vector<uint8_t> Grey;
    } cases[] = {
        // Bottom-up rows padded to four bytes: the last row of the file is the top one.
        {"1 bit, palette, bottom-up",
         Bmp(3, 2, 1, 0, palette2, std::string("\x40\0\0\0\xa0\0\0\0", 8)),
         {255, 0, 255, 0, 255, 0}},
        {"24 bits, top-down",
         Bmp(2, -1, 24, 0, "", std::string("\xff\xff\xff\x00\x00\xff\0\0", 8)),
         {255, 77}},
        {"16 bits 5-6-5",
         Bmp(2, 1, 16, 3, Le32(0xF800) + Le32(0x07E0) + Le32(0x001F),
             std::string("\xe0\x07\x1f\x00", 4)),
         {149, 29}},
        {"32 bits with alpha: transparent lies on white",
         Bmp(2, 1, 32, 6, Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF) + Le32(0xFF000000),
             std::string("\0\0\0\xff\0\0\0\0", 8)),
         {0, 255}},
        {"plain PGM with a comment and maximum 15",
         "P2\n# hand-made\n3 1 15\n0 15\n8\n",
         {0, 255, 136}},
        {"16-bit PGM", std::string("P5 2 1 65535\n\xff\xff\x00\x00", 17), {255, 0}},
        // Runs, an absolute run padded to a word, the end of a line, a move that skips pixels
        // (they keep index 0), the end of the picture.
        {"8 bits run-length",
         Bmp(5, 2, 8, 1, palette2 + std::string(254 * 4, '\0'),
             std::string("\x02\x01\x00\x03\x00\x01\x00\x00\x00\x00"
                         "\x00\x02\x03\x00\x02\x01\x00\x01",
                         18)),
         {0, 0, 0, 255, 255, 255, 255, 0, 255, 0}},
        {"4 bits run-length: two indices alternating",
         Bmp(5, 1, 4, 2, palette2 + std::string(14 * 4, '\0'), std::string("\x05\x10\x00\x01", 4)),
         {255, 0, 255, 0, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(GreyOfFile(c.Bytes), c.Grey) << c.Case;
}

// Makes libpng write its file onto the end of bytes.
void WritePngInto(png_structp png, std::string& bytes) {
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
}

// A PNG of grey and alpha pixels written with libpng.
std::string GreyAlphaPng(const std::vector<uint8_t>& greyAlpha, uint32_t width) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WritePngInto(png, bytes);
    png_set_IHDR(png, info, width, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_row(png, greyAlpha.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A CMYK JPEG of the symbol with libjpeg: Adobe's inverted values with its marker, or plain ink
// values without one.
std::string CmykJpeg(const TGreyPicture& picture, bool adobe) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(picture.Width);
    jpeg.image_height = static_cast<JDIMENSION>(picture.Height);
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&jpeg);
    jpeg_set_colorspace(&jpeg, adobe ? JCS_YCCK : JCS_CMYK);
    jpeg.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<uint8_t> row(size_t(picture.Width) * 4);
    while (jpeg.next_scanline < jpeg.image_height) {
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint8_t grey = picture.At(x, static_cast<int32_t>(jpeg.next_scanline));
            // No colour ink; black ink where the picture is dark.
            const uint8_t ink[4] = {0, 0, 0, static_cast<uint8_t>(255 - grey)};
            for (int c = 0; c < 4; ++c) row[size_t(x) * 4 + c] = adobe ? 255 - ink[c] : ink[c];
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

TEST_F(PictureFiles, CmykJpegsAreReadAndAJpegCutShortIsRefused) {
    const TGreyPicture symbol = SymbolPicture({u"CMYK, as print shops send it", 4, 1, 4, 4});
    for (bool adobe : {true, false}) {
        const TGreyPicture read = DecodePictureBytes(CmykJpeg(symbol, adobe));
        const std::vector<TReadSymbol> symbols = ReadQRCodes(read);
        ASSERT_EQ(symbols.size(), 1u) << adobe;
        EXPECT_EQ(symbols[0].Payload(), "CMYK, as print shops send it");
        EXPECT_LT(read.At(0, 0), 256);
        EXPECT_GT(read.At(0, 0), 240) << adobe;  // the quiet zone stays white
    }
    const std::string whole = CmykJpeg(symbol, true);
    try {
        DecodePictureBytes(whole.substr(0, whole.size() / 2));
        ADD_FAILURE() << "half a JPEG was read";
    } catch (const ENotAPicture& e) {
        EXPECT_STREQ(e.what(), "A JPEG picture cut short");
    }
}

TEST_F(PictureFiles, TransparentPngPixelsLieOnWhite) {
    // Grey 100 at alpha 128 over white is (100 * 128 + 255 * 127) / 255, about 177. The fully
    // transparent black pixel comes out white.
    EXPECT_EQ(GreyOfFile(GreyAlphaPng({0, 255, 0, 0, 100, 128}, 3)),
              (std::vector<uint8_t>{0, 255, 177}));
}

// Every source's colours become grey the same way: a PNG's as a bitmap's.
TEST_F(PictureFiles, PngColoursTurnGreyAsEverySourceDoes) {
    const std::vector<uint8_t> rgb = {200, 30, 90, 20, 40, 170, 250, 235, 60};
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WritePngInto(png, bytes);
    png_set_IHDR(png, info, 3, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_row(png, rgb.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const uint8_t bgra[] = {90, 30, 200, 255, 170, 40, 20, 255, 60, 235, 250, 255};
    const TGreyPicture expected = GreyOfBgra(bgra, 3, 1, 12, false);
    EXPECT_EQ(GreyOfFile(bytes), expected.Pixels);
    EXPECT_EQ(expected.Pixels[0], GreyOf(200, 30, 90));
}

// Beyond the read limit, rows are averaged down as they come; beyond the decode limit the
// size alone refuses the picture, before any pixel is decoded.
TEST_F(PictureFiles, PicturesBeyondTheLimitAreReducedOrRefusedFromTheirSize) {
    const uint32_t width = kMaxReadSide + 2;  // reduced by 2: the last column stands alone
    std::vector<uint8_t> greyAlpha(size_t{width} * 2, 255);
    for (uint32_t x = 0; x < width; x += 2) greyAlpha[2 * x] = 0;  // dark, light, dark, ...
    const TGreyPicture reduced = DecodePictureBytes(GreyAlphaPng(greyAlpha, width));
    ASSERT_EQ(reduced.Width, static_cast<int32_t>((width + 1) / 2));
    ASSERT_EQ(reduced.Height, 1);
    EXPECT_EQ(reduced.Pixels[0], 128);                      // a dark and a light pixel
    EXPECT_EQ(reduced.Pixels.back(), 0);                    // the dark last one alone
    std::vector<uint8_t> bgra(size_t{width} * 2 * 4, 255);  // two rows
    for (size_t i = 0; i < 4; ++i) bgra[i] = 0;             // one dark pixel of four
    const TGreyPicture grey = GreyOfBgra(bgra.data(), static_cast<int32_t>(width), 2,
                                         static_cast<ptrdiff_t>(width) * 4, false);
    ASSERT_EQ(grey.Width, reduced.Width);
    EXPECT_EQ(grey.Height, 1);
    EXPECT_EQ(grey.Pixels[0], 191);  // (0 + 3 × 255) / 4, rounded
    // Two PGM rows, dark above light: one row of their means.
    const std::string pgm = "P5 " + std::to_string(width) + " 2 255\n" + std::string(width, '\0') +
                            std::string(width, '\xff');
    const TGreyPicture reducedPgm = DecodePictureBytes(pgm);
    ASSERT_EQ(reducedPgm.Width, reduced.Width);
    ASSERT_EQ(reducedPgm.Height, 1);
    EXPECT_EQ(reducedPgm.Pixels[0], 128);
    // 100,000 x 100,000: refused from the header, the file cut short after its first pixel data.
    std::string huge;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WritePngInto(png, huge);
    png_set_IHDR(png, info, 100000, 100000, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::vector<uint8_t> row(100000, 0);
    while (huge.find("IDAT") == std::string::npos) png_write_row(png, row.data());
    png_destroy_write_struct(&png, &info);
    EXPECT_THROW(DecodePictureBytes(huge), EPictureTooLargeToRead);
}

// A grey PNG of the picture, interlaced (Adam7) or not.
std::string GreyPng(const TGreyPicture& picture, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    WritePngInto(png, bytes);
    png_set_IHDR(png, info, static_cast<uint32_t>(picture.Width),
                 static_cast<uint32_t>(picture.Height), 8, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < picture.Height; ++y)
            png_write_row(png, picture.Pixels.data() + size_t(y) * size_t(picture.Width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A run-length BMP (8 or 4 bits) of a picture of black and white: index 0 white, 1 black.
// White lines are skipped with moves, and those above the last dark one by the picture's end.
std::string RunLengthBmp(const TGreyPicture& picture, int bits) {
    std::string runs;
    int32_t whiteLines = 0;
    for (int32_t y = picture.Height - 1; y >= 0; --y) {
        const uint8_t* row = picture.Pixels.data() + size_t(y) * size_t(picture.Width);
        if (std::all_of(row, row + picture.Width, [](uint8_t p) { return p == 255; })) {
            ++whiteLines;
            continue;
        }
        for (; whiteLines > 0; whiteLines -= std::min(whiteLines, 255))
            runs += {'\0', '\2', '\0', char(std::min(whiteLines, 255))};
        for (int32_t x = 0; x < picture.Width;) {
            int32_t n = 1;
            while (x + n < picture.Width && n < 255 && row[x + n] == row[x]) ++n;
            runs += {char(n), row[x] == 0 ? char(bits == 8 ? 1 : 0x11) : '\0'};
            x += n;
        }
        runs += std::string("\0\0", 2);  // the end of the line
    }
    runs += std::string("\0\1", 2);  // the end of the picture
    const std::string palette =
        Le32(0xFFFFFF) + Le32(0x000000) + std::string(((size_t{1} << bits) - 2) * 4, '\0');
    return Bmp(picture.Width, picture.Height, bits, bits == 8 ? 1 : 2, palette, runs);
}

// Every file kind read, not refused, beyond the read limit: averaged down by the same rule
// whatever the order its pixels come in (rows from the top or the bottom, text, the passes of
// an interlaced PNG), upright, and the symbol on it reads.
TEST_F(PictureFiles, EveryKindBeyondTheReadLimitIsReadReduced) {
    // Wider than the reader takes (reduced by 2, the last column and row alone), a mark at the
    // top left and the symbol at 6 pixels a module, at an odd place.
    const std::u16string text = u"Read from far too wide a file";
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(4);
    generator.EndUpdate(true);
    constexpr int32_t kWidth = kMaxReadSide + 66, kModule = 6;
    const int32_t kHeight = (generator.Rows() + 8) * kModule + 1;
    TGreyPicture picture;
    picture.Width = kWidth;
    picture.Height = kHeight;
    picture.Pixels.assign(size_t{kWidth} * kHeight, 255);
    auto dark = [&](int32_t x, int32_t y) { picture.Pixels[size_t(y) * kWidth + x] = 0; };
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) dark(x, y);
    for (int32_t y = 0; y < generator.Rows() * kModule; ++y)
        for (int32_t x = 0; x < generator.Columns() * kModule; ++x)
            if (generator.IsDark(y / kModule, x / kModule)) dark(40001 + x, 4 * kModule + 1 + y);
    // What the reader should see: each pixel the rounded mean of the (up to) 2 × 2 it stands for.
    TGreyPicture expected;
    expected.Width = (kWidth + 1) / 2;
    expected.Height = (kHeight + 1) / 2;
    for (int32_t y = 0; y < expected.Height; ++y)
        for (int32_t x = 0; x < expected.Width; ++x) {
            unsigned sum = 0, count = 0;
            for (int32_t v = 2 * y; v < std::min(2 * y + 2, kHeight); ++v)
                for (int32_t u = 2 * x; u < std::min(2 * x + 2, kWidth); ++u, ++count)
                    sum += picture.At(u, v);
            expected.Pixels.push_back(static_cast<uint8_t>((sum + count / 2) / count));
        }
    ASSERT_EQ(expected.At(0, 0), 0);
    ASSERT_EQ(expected.At(0, expected.Height - 1), 255);

    std::string plainPgm =
        "P2\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n1\n";
    plainPgm.reserve(plainPgm.size() + picture.Pixels.size() * 2);
    for (size_t i = 0; i < picture.Pixels.size(); ++i)
        plainPgm += {picture.Pixels[i] != 0 ? '1' : '0', (i + 1) % kWidth == 0 ? '\n' : ' '};
    const struct {
        const char* Case;
        std::string Bytes;
    } cases[] = {
        {"interlaced PNG", GreyPng(picture, true)},
        {"PNG", GreyPng(picture, false)},
        {"plain PGM", plainPgm},
        {"8-bit run-length BMP", RunLengthBmp(picture, 8)},
        {"4-bit run-length BMP", RunLengthBmp(picture, 4)},
    };
    for (const auto& c : cases) {
        const TGreyPicture read = DecodePictureBytes(c.Bytes);
        ASSERT_EQ(read.Width, expected.Width) << c.Case;
        ASSERT_EQ(read.Height, expected.Height) << c.Case;
        EXPECT_EQ(read.SourceWidth, kWidth) << c.Case;
        EXPECT_EQ(read.SourceHeight, kHeight) << c.Case;
        EXPECT_TRUE(read.Pixels == expected.Pixels) << c.Case;
        const std::vector<TReadSymbol> symbols = ReadQRCodes(read);
        ASSERT_EQ(symbols.size(), 1u) << c.Case;
        EXPECT_EQ(symbols[0].Payload(), Utf16ToUtf8(text)) << c.Case;
    }
}

// An interlaced PNG's passes land where they belong: it reads as the same picture stored
// plainly, at any size (some passes empty), and reduced by 16 (the most: libpng takes no side
// beyond a million pixels) with sums up to 16 × 16 pixels of nearly white.
TEST_F(PictureFiles, InterlacedPngsReadAsTheirPlainTwins) {
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {9, 7}, {1000000, 17}}) {
        TGreyPicture picture;
        picture.Width = width;
        picture.Height = height;
        for (int64_t i = 0; i < int64_t{width} * height; ++i)
            picture.Pixels.push_back(static_cast<uint8_t>(255 - i % 7 * (width < 100 ? 37 : 1)));
        const TGreyPicture plain = DecodePictureBytes(GreyPng(picture, false));
        const TGreyPicture interlaced = DecodePictureBytes(GreyPng(picture, true));
        EXPECT_EQ(interlaced.Width, plain.Width) << width;
        EXPECT_EQ(interlaced.Height, plain.Height) << width;
        EXPECT_TRUE(interlaced.Pixels == plain.Pixels) << width;
        EXPECT_EQ(plain.Width, width < 100 ? width : 62500) << width;
        if (width < 100) {
            EXPECT_TRUE(plain.Pixels == picture.Pixels) << width;
        }
    }
}

TEST_F(PictureFiles, TheHeaderAloneGivesTheSize) {
    const struct {
        const char* Case;
        std::string Bytes;
        THeaderSize Size;
    } cases[] = {
        {"PNG", GreyAlphaPng({0, 255, 0, 0, 100, 128}, 3), {true, 3, 1}},
        {"BMP, bottom-up", Bmp(4, 5, 24, 0, "", std::string(80, '\xff')), {true, 4, 5}},
        {"GIF", std::string("GIF89a") + Le16(300) + Le16(200), {true, 300, 200}},
        {"JPEG", CmykJpeg(BlankPicture(24, 16), true), {true, 24, 16}},
        {"a PNG cut short", GreyAlphaPng({0, 255}, 1).substr(0, 20), {}},
        {"text", "not a picture", {}},
    };
    for (const auto& c : cases) {
        const THeaderSize size = PictureSizeFromHeader(c.Bytes);
        EXPECT_EQ(size.Known, c.Size.Known) << c.Case;
        EXPECT_EQ(size.Width, c.Size.Width) << c.Case;
        EXPECT_EQ(size.Height, c.Size.Height) << c.Case;
    }
}

TEST_F(PictureFiles, FilesThatAreNotPicturesAreRefusedWithAReason) {
    const std::string bmp = Bmp(4, 4, 24, 0, "", std::string(48, '\xff'));
    const std::string png = GreyAlphaPng({0, 255, 0, 0, 100, 128}, 3);
    const struct {
        const char* Case;
        std::string Bytes;
    } cases[] = {
        {"text", "hello, this is text"},
        {"empty", ""},
        {"a BMP cut short", bmp.substr(0, bmp.size() - 10)},
        {"a BMP header only", bmp.substr(0, 20)},
        {"a run-length BMP cut short",
         Bmp(4, 4, 8, 1, std::string(1024, '\0'), std::string(3, '\4'))},
        {"a run-length BMP of 24 bits", Bmp(4, 4, 24, 1, "", std::string(16, '\0'))},
        {"a PNG cut short", png.substr(0, png.size() - 20)},
        {"a JPEG signature and nothing else", "\xff\xd8\xff\xe0"},
        {"a PGM header without pixels", "P5 10 10 255\n"},
        {"a PGM with a wrong maximum", "P2 1 1 0\n0\n"},
    };
    for (const auto& c : cases) EXPECT_THROW(DecodePictureBytes(c.Bytes), ENotAPicture) << c.Case;
    EXPECT_THROW(ReadPictureFile(Path() / "missing.png"), ENotAPicture);
    EXPECT_THROW(DecodePictureBytes("P5 70000 70000 255\n"), EPictureTooLargeToRead);
}

}  // namespace
