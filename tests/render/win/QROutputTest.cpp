// What the user takes away, read back under Windows (or Wine): BMP, JPEG, PNG and SVG files,
// the EMF file and the clipboard's three formats, at the exact pixel size and with the
// bitmap's pixels.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "DibBitmap.h"
#include "ImageCompare.h"
#include "MakeQRBitmap.h"
#include "PngReader.h"
#include "QRCodeGenerator.h"
#include "QROutput.h"
#include "RenderErrors.h"
#include "ReplacingFile.h"
#include "TestFolder.h"
#include "TestGrid.h"
#include "WholeBitmapWriters.h"
#include "WinGuards.h"

namespace fs = std::filesystem;

namespace {

uint32_t U32BigEndian(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A packed bottom-up DIB (BITMAPINFOHEADER, a palette for 1 bit per pixel, then the rows), as
// files and the clipboard hold it: 24 bits per pixel, or 1 with bitsPerPixel 1.
void ReadDib(const uint8_t* dib, size_t size, TRasterBitmap& out, int bitsPerPixel = 24) {
    ASSERT_GE(size, 40u);
    ASSERT_EQ(U32(dib), 40u);
    const auto width = static_cast<int32_t>(U32(dib + 4));
    const auto height = static_cast<int32_t>(U32(dib + 8));
    ASSERT_GT(height, 0) << "bottom-up rows";
    ASSERT_EQ(dib[14], bitsPerPixel) << "bits per pixel";
    ASSERT_EQ(U32(dib + 16), 0u) << "uncompressed";
    uint32_t palette[2] = {};
    size_t offset = 40;
    if (bitsPerPixel == 1) {
        ASSERT_EQ(U32(dib + 32), 2u) << "colours in the palette";
        ASSERT_GE(size, 48u);
        palette[0] = U32(dib + 40) & 0xFFFFFF;
        palette[1] = U32(dib + 44) & 0xFFFFFF;
        offset = 48;
    }
    const size_t rowBytes =
        ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
    ASSERT_GE(size, offset + rowBytes * static_cast<size_t>(height));
    out.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = dib + offset + rowBytes * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel;
            if (bitsPerPixel == 1) {
                pixel = palette[(row[x / 8] >> (7 - x % 8)) & 1];
            } else {
                const uint8_t* p = row + static_cast<size_t>(x) * 3;
                pixel = p[0] | p[1] << 8 | p[2] << 16;
            }
            out.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)] = pixel;
        }
    }
}

// Decodes a JPEG into 32-bit pixels.
void ReadJpeg(const std::string& file, TRasterBitmap& out) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_FALSE(jpeg_has_multiple_scans(&cinfo));  // baseline
    EXPECT_EQ(cinfo.num_components, 3);             // colour
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    out.SetSize(cinfo.output_width, cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.Pixels()) +
                       static_cast<size_t>(cinfo.output_scanline) * out.Stride();
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// The centre pixel of every module lies within tolerance of the expected colour in each
// channel; the edges of a JPEG's modules are blurred by its compression.
testing::AssertionResult ModuleCentresNear(const TRasterBitmap& actual,
                                           const TRasterBitmap& expected, int32_t dotSize,
                                           int32_t corner, int tolerance) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return testing::AssertionFailure() << "size " << actual.Width() << "x" << actual.Height();
    for (int32_t y = corner + dotSize / 2; y < actual.Height() - corner; y += dotSize)
        for (int32_t x = corner + dotSize / 2; x < actual.Width() - corner; x += dotSize)
            for (int shift : {0, 8, 16}) {
                const int a = (actual.Pixel(x, y) >> shift) & 0xFF;
                const int e = (expected.Pixel(x, y) >> shift) & 0xFF;
                if (std::abs(a - e) > tolerance)
                    return testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << "): " << a << " instead of " << e;
            }
    return testing::AssertionSuccess();
}

void PutTextOnClipboard(const wchar_t* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::wstring TextOnClipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The bytes of the clipboard's "PNG" format; empty when there is none.
std::string ClipboardPng() {
    std::string bytes;
    if (!OpenClipboard(nullptr)) return bytes;
    if (const HANDLE data = GetClipboardData(RegisterClipboardFormatW(L"PNG"))) {
        bytes.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

void ReadClipboardDib(TRasterBitmap& out) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_DIB);
    if (data) {
        ReadDib(static_cast<const uint8_t*>(GlobalLock(data)), GlobalSize(data), out, 1);
        GlobalUnlock(data);
    }
    CloseClipboard();
    ASSERT_NE(data, nullptr);
}

class QROutput : public ::testing::Test, public TTestFolder {
protected:
    QROutput() : TTestFolder("pixelgram-output-") {}
    void SetUp() override {
        generator_.SetQuietZone(4);
        generator_.SetData(u"Pixelgram");
    }
    bool Empty() const { return fs::is_empty(Path()); }

    TQRCodeGenerator generator_;
};

TEST_F(QROutput, EveryFormatHasTheBitmapsSizeAndPixels) {
    const TGeneratorGrid grid(generator_);
    ASSERT_EQ(grid.Rows(), 29);  // version 1 with a quiet zone of 4
    struct Case {
        int32_t DotSize, Corner, Pixels;
    } cases[] = {{10, 0, 290}, {10, 2, 294}, {1, 0, 29}};
    for (const Case& t : cases) {
        SCOPED_TRACE("dot size " + std::to_string(t.DotSize) + ", corner " +
                     std::to_string(t.Corner));
        const TQROutputOptions options{t.DotSize, 0xCCFFFF, 0x800000, t.Corner, qdmRegion};
        TRasterBitmap expected;
        MakeQRBitmap(expected, t.DotSize, grid, options.Background, options.Foreground, t.Corner);
        ASSERT_EQ(expected.Width(), t.Pixels);

        SaveQRCodeAsBmp(Name("qr.bmp"), grid, options);
        const std::string bmp = Read("qr.bmp");
        ASSERT_GT(bmp.size(), 14u);
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        TRasterBitmap fromBmp;
        ReadDib(reinterpret_cast<const uint8_t*>(bmp.data()) + 14, bmp.size() - 14, fromBmp);
        EXPECT_TRUE(SamePixels(fromBmp, expected));

        SaveQRCodeAsJpeg(Name("qr.jpg"), grid, options);
        TRasterBitmap fromJpeg;
        ReadJpeg(Read("qr.jpg"), fromJpeg);
        // At one pixel per module the colours bleed into each other; at ten they hold.
        if (t.DotSize >= 10)
            EXPECT_TRUE(ModuleCentresNear(fromJpeg, expected, t.DotSize, t.Corner, 40));
        else
            EXPECT_EQ(fromJpeg.Width(), t.Pixels);

        const std::vector<uint32_t> pixels(
            expected.Pixels(), expected.Pixels() + static_cast<size_t>(t.Pixels * t.Pixels));
        SaveQRCodeAsPng(Name("qr.png"), grid, options);
        const std::optional<TPngImage> png = ReadPng(Read("qr.png"));
        ASSERT_TRUE(png);
        EXPECT_TRUE(png->Pixels == pixels);
        SaveQRCodeAsSvg(Name("qr.svg"), grid, options);
        EXPECT_NE(Read("qr.svg").find("viewBox=\"0 0 " + std::to_string(t.Pixels)),
                  std::string::npos);

        CopyQRCodeToClipboard(grid, options);
        TRasterBitmap fromClipboard;
        ReadClipboardDib(fromClipboard);
        EXPECT_TRUE(SamePixels(fromClipboard, expected));
        const std::optional<TPngImage> pastedPng = ReadPng(ClipboardPng());
        ASSERT_TRUE(pastedPng);
        EXPECT_TRUE(pastedPng->Pixels == pixels);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));

        ASSERT_NO_THROW(SaveQRCodeAsEmf(Name("qr.emf"), grid, options));
        TMetafile read;
        read.SetHandle(TEnhMetaFileHandle(GetEnhMetaFileW((Path() / "qr.emf").wstring().c_str())));
        EXPECT_EQ(read.Width(), t.Pixels);
        EXPECT_EQ(read.Height(), t.Pixels);
    }
}

TEST_F(QROutput, DotSizeOneIsOnePixelPerModule) {
    const TGeneratorGrid grid(generator_);
    SaveQRCodeAsBmp(Name("qr.bmp"), grid, TQROutputOptions{1, clWhite, clBlack, 0, qdmBitmap});
    const std::string bmp = Read("qr.bmp");
    TRasterBitmap picture;
    ReadDib(reinterpret_cast<const uint8_t*>(bmp.data()) + 14, bmp.size() - 14, picture);
    ASSERT_EQ(picture.Width(), grid.Columns());
    ASSERT_EQ(picture.Height(), grid.Rows());
    for (int32_t r = 0; r < grid.Rows(); ++r)
        for (int32_t c = 0; c < grid.Columns(); ++c)
            ASSERT_EQ(PixelToColor(picture.Pixel(c, r)), grid.IsDark(r, c) ? clBlack : clWhite)
                << "module " << r << ", " << c;
}

// The clipboard's CF_BITMAP, which the system makes from the CF_DIB, as 32-bit pixels.
void ReadClipboardBitmap(TRasterBitmap& out) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (handle && GetObjectW(handle, sizeof info, &info) != 0) {
        out.SetSize(info.bmWidth, info.bmHeight);
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof request.bmiHeader;
        request.bmiHeader.biWidth = info.bmWidth;
        request.bmiHeader.biHeight = -info.bmHeight;  // top-down, as TRasterBitmap
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        const TScreenDC screen;
        EXPECT_EQ(GetDIBits(screen.Handle(), handle, 0, static_cast<UINT>(info.bmHeight),
                            out.Pixels(), &request, DIB_RGB_COLORS),
                  info.bmHeight);
        for (int64_t i = 0; i < int64_t{info.bmWidth} * info.bmHeight; ++i)
            out.Pixels()[i] &= 0xFFFFFF;
    }
    CloseClipboard();
    ASSERT_NE(handle, nullptr);
}

TEST_F(QROutput, ClipboardBitmapHasTwoColoursAndPastesAsBefore) {
    // Custom colours, corner bars, both ways round, and one colour for both.
    struct Case {
        TColor Background, Foreground;
        int32_t Corner;
    } cases[] = {{clWhite, 0x0000A0, 1}, {0x203040, 0xF0FFE0, 0}, {0x336699, 0x336699, 2}};
    const TTestGrid grid = TTestGrid::Random(29, 7);
    for (const Case& t : cases) {
        SCOPED_TRACE(std::to_string(t.Background) + " on " + std::to_string(t.Foreground));
        PutTextOnClipboard(L"earlier text");
        const TQROutputOptions options{3, t.Background, t.Foreground, t.Corner, qdmBitmap};
        CopyQRCodeToClipboard(grid, options);
        TRasterBitmap expected;
        MakeQRBitmap(expected, 3, grid, t.Background, t.Foreground, t.Corner);

        EXPECT_EQ(TextOnClipboard(), L"");
        TRasterBitmap pasted;
        ReadClipboardDib(pasted);
        EXPECT_TRUE(SamePixels(pasted, expected));
        // The system's own bitmap formats are offered too, made from it, with the same pixels.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIBV5));
        TRasterBitmap system;
        ReadClipboardBitmap(system);
        EXPECT_TRUE(SamePixels(system, expected));
    }
}

TEST_F(QROutput, AFormatThatCannotBePreparedLeavesTheClipboardAsItWas) {
    PutTextOnClipboard(L"kept");
    const TSymbolShapes picture =
        DrawSymbolShapes(TTestGrid::Random(21, 3), TSymbolStyle{2, clWhite, clBlack, 0});
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    // A metafile handle that is no metafile cannot be copied for the clipboard.
    const auto notAMetafile = reinterpret_cast<HENHMETAFILE>(static_cast<uintptr_t>(0x4321));
    EXPECT_THROW(CopyPictureToClipboard({picture, png, notAMetafile}), EClipboardError);
    EXPECT_EQ(TextOnClipboard(), L"kept");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(QROutput, PicturesBeyondWhatAFormatHoldsWriteNothing) {
    // Quiet zone 100 at dot size 100 with corner bars of 100: 37,900 pixels square, 4.31 GB as
    // a BMP file, past the 4 GiB its size fields count.
    const TTestGrid grid(377, 377, true);
    const TQROutputOptions options{100, clWhite, clBlack, 100, qdmRegion};
    { std::ofstream(Path() / "old.bmp") << "old contents"; }
    for (const char* leaf : {"qr.bmp", "old.bmp"}) {
        try {
            SaveQRCodeAsBmp(Name(leaf), grid, options);
            ADD_FAILURE() << leaf << " was written";
        } catch (const EFileWriteError& e) {
            EXPECT_NE(e.Message().find(u"at most 4 GiB"), std::u16string::npos) << leaf;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Path()), fs::directory_iterator()), 1);
    EXPECT_EQ(Read("old.bmp"), "old contents");
    // Dot size 200 would be 75,400 pixels a side, beyond JPEG's 65,500.
    const TQROutputOptions twice{200, clWhite, clBlack, 0, qdmRegion};
    EXPECT_THROW(SaveQRCodeAsJpeg(Name("qr.jpg"), grid, twice), EFileWriteError);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path()), fs::directory_iterator()), 1);

    // PNG and SVG files of the same picture save, and state its size.
    SaveQRCodeAsPng(Name("qr.png"), grid, options);
    const std::string png = Read("qr.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(U32BigEndian(png, 16), 37900u);
    EXPECT_EQ(U32BigEndian(png, 20), 37900u);
    SaveQRCodeAsSvg(Name("qr.svg"), grid, options);
    EXPECT_NE(Read("qr.svg").find("width=\"37900\" height=\"37900\""), std::string::npos);
}

TEST_F(QROutput, BmpAndJpegFilesAreTheWholeBitmapsInEveryDrawingMode) {
    // The drawing mode is the metafile's only; every other format draws the symbol the same.
    const TGeneratorGrid grid(generator_);
    for (int mode : {qdmBitmap, qdmRectangles, qdmRegion}) {
        SCOPED_TRACE(mode);
        const TQROutputOptions options{4, 0xCCFFFF, 0x800000, 2, static_cast<TQRDrawMode>(mode)};
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, 4, grid, options.Background, options.Foreground, 2);
        const TPixelView view{bitmap.Width(), bitmap.Height(),
                              reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
        whole_bitmap::SaveBmp(Name("whole.bmp"), view);
        whole_bitmap::SaveJpeg(Name("whole.jpg"), view, 75);
        SaveQRCodeAsBmp(Name("qr.bmp"), grid, options);
        SaveQRCodeAsJpeg(Name("qr.jpg"), grid, options);
        EXPECT_TRUE(Read("qr.bmp") == Read("whole.bmp"));
        EXPECT_TRUE(Read("qr.jpg") == Read("whole.jpg"));
    }
}

// The big-endian 16-bit value at a JPEG file's offset.
int U16BigEndian(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
}

// Version 40 with the usual quiet zone at dot size 100: 18,500 pixels square, a 1.03 GB BMP
// file. Written row by row and copied as one bit per pixel, they need no full-size bitmap, so
// a 32-bit process makes them as a 64-bit one does.
TEST_F(QROutput, TheLargestBitmapPicturesAreMadeInEitherWidth) {
    const TTestGrid grid = TTestGrid::Random(185, 11);
    const TQROutputOptions options{100, clWhite, clBlack, 0, qdmBitmap};
    constexpr int32_t kSide = 18500;
    constexpr uint64_t kRowBytes = kSide * 3;  // 55,500: a multiple of four, no padding
    const std::pair<int, int> modules[] = {{0, 0}, {92, 93}, {184, 3}, {5, 184}, {100, 0}};

    SaveQRCodeAsBmp(Name("large.bmp"), grid, options);
    const fs::path file = Path() / "large.bmp";
    ASSERT_EQ(fs::file_size(file), 54 + kRowBytes * kSide);
    std::ifstream in(file, std::ios::binary);
    // Module centres, read where the bottom-up rows keep them.
    for (const auto& [row, column] : modules) {
        const uint64_t x = column * 100 + 50, y = row * 100 + 50;
        in.seekg(static_cast<std::streamoff>(54 + (kSide - 1 - y) * kRowBytes + x * 3));
        const int blue = in.get();
        EXPECT_EQ(blue, grid.IsDark(row, column) ? 0 : 255) << row << "," << column;
    }
    in.close();
    fs::remove(file);

    SaveQRCodeAsJpeg(Name("large.jpg"), grid, options);
    const std::string jpeg = Read("large.jpg");
    const size_t frame = jpeg.find("\xFF\xC0");  // the baseline frame: height, then width
    ASSERT_NE(frame, std::string::npos);
    EXPECT_EQ(U16BigEndian(jpeg, frame + 5), kSide);
    EXPECT_EQ(U16BigEndian(jpeg, frame + 7), kSide);
    fs::remove(Path() / "large.jpg");

    PutTextOnClipboard(L"replaced");
    CopyQRCodeToClipboard(grid, options);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    const auto* dib = static_cast<const uint8_t*>(GlobalLock(data));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    EXPECT_EQ(header->biWidth, kSide);
    EXPECT_EQ(header->biHeight, kSide);
    EXPECT_EQ(header->biBitCount, 1);
    constexpr size_t kDibRowBytes = (kSide + 31) / 32 * 4;  // 2,316
    ASSERT_GE(GlobalSize(data), 48 + kDibRowBytes * kSide);
    for (const auto& [row, column] : modules) {
        const size_t x = column * 100 + 50, y = row * 100 + 50;
        const int bit = dib[48 + (kSide - 1 - y) * kDibRowBytes + x / 8] >> (7 - x % 8) & 1;
        // Entry 0 is the background, the first colour drawn.
        EXPECT_EQ(bit, grid.IsDark(row, column) ? 1 : 0) << row << "," << column;
    }
    GlobalUnlock(data);
    CloseClipboard();
    PutTextOnClipboard(L"");  // the copy's memory back to the system
}

}  // namespace
