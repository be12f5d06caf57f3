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
#include "TestFolder.h"
#include "TestGrid.h"

namespace fs = std::filesystem;

namespace {

uint32_t U32BigEndian(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A packed 24-bit bottom-up DIB (BITMAPINFOHEADER, then the rows), as files and the
// clipboard hold it.
void ReadDib(const uint8_t* dib, size_t size, TRasterBitmap& out) {
    ASSERT_GE(size, 40u);
    ASSERT_EQ(U32(dib), 40u);
    const auto width = static_cast<int32_t>(U32(dib + 4));
    const auto height = static_cast<int32_t>(U32(dib + 8));
    ASSERT_GT(height, 0) << "bottom-up rows";
    ASSERT_EQ(dib[14], 24) << "bits per pixel";
    ASSERT_EQ(U32(dib + 16), 0u) << "uncompressed";
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    ASSERT_GE(size, 40 + rowBytes * static_cast<size_t>(height));
    out.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = dib + 40 + rowBytes * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 3;
            out.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)] = p[0] | p[1] << 8 | p[2] << 16;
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
        ReadDib(static_cast<const uint8_t*>(GlobalLock(data)), GlobalSize(data), out);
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

TEST_F(QROutput, ClipboardPictureReplacesTheContentsAndPastesAsABitmap) {
    PutTextOnClipboard(L"earlier text");
    const TTestGrid grid = TTestGrid::Random(29, 7);
    TDibBitmap bitmap;
    MakeQRBitmap(bitmap, 3, grid, clWhite, 0x0000A0, 1);
    CopyBitmapToClipboard(bitmap);

    EXPECT_EQ(TextOnClipboard(), L"");
    TRasterBitmap pasted;
    ReadClipboardDib(pasted);
    EXPECT_TRUE(SamePixels(pasted, bitmap));
    // The system's own bitmap format is offered too, for programs that paste CF_BITMAP.
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    const int got = handle ? GetObjectW(handle, sizeof info, &info) : 0;
    CloseClipboard();
    ASSERT_NE(got, 0);
    EXPECT_EQ(info.bmWidth, 89);
    EXPECT_EQ(info.bmHeight, 89);
}

TEST_F(QROutput, AFormatThatCannotBePreparedLeavesTheClipboardAsItWas) {
    PutTextOnClipboard(L"kept");
    TDibBitmap bitmap;
    MakeQRBitmap(bitmap, 2, TTestGrid::Random(21, 3), clWhite, clBlack, 0);
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    // A metafile handle that is no metafile cannot be copied for the clipboard.
    const auto notAMetafile = reinterpret_cast<HENHMETAFILE>(static_cast<uintptr_t>(0x4321));
    EXPECT_THROW(CopyPictureToClipboard({bitmap, png, notAMetafile}), EClipboardError);
    EXPECT_EQ(TextOnClipboard(), L"kept");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(QROutput, PictureTooLargeToBuildWritesAndCopiesNothing) {
    // Version 40 at dot size 100: 37,700 pixels square, beyond what a bitmap may hold.
    const TTestGrid grid(377, 377, true);
    const TQROutputOptions options{100, clWhite, clBlack, 0, qdmRegion};
    { std::ofstream(Path() / "old.bmp") << "old contents"; }
    EXPECT_THROW(SaveQRCodeAsBmp(Name("qr.bmp"), grid, options), EPictureTooLarge);
    EXPECT_THROW(SaveQRCodeAsJpeg(Name("qr.jpg"), grid, options), EPictureTooLarge);
    EXPECT_THROW(SaveQRCodeAsBmp(Name("old.bmp"), grid, options), EPictureTooLarge);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path()), fs::directory_iterator()), 1);
    EXPECT_EQ(Read("old.bmp"), "old contents");

    PutTextOnClipboard(L"kept");
    try {
        CopyQRCodeToClipboard(grid, options);
        ADD_FAILURE() << "a 37,700 pixel picture was copied";
    } catch (const EPictureTooLarge& e) {
        EXPECT_NE(e.Message().find(u"37700"), std::u16string::npos);
    }
    EXPECT_EQ(TextOnClipboard(), L"kept");

    // PNG and SVG files need no bitmap: the same picture saves, and states its size.
    SaveQRCodeAsPng(Name("qr.png"), grid, options);
    const std::string png = Read("qr.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(U32BigEndian(png, 16), 37700u);
    EXPECT_EQ(U32BigEndian(png, 20), 37700u);
    SaveQRCodeAsSvg(Name("qr.svg"), grid, options);
    EXPECT_NE(Read("qr.svg").find("width=\"37700\" height=\"37700\""), std::string::npos);
}

// Version 40 with the usual quiet zone at dot size 100: 18,500 pixels square, a 1.37 GB bitmap
// and a 1.03 GB BMP file, within what a bitmap may hold. A 64-bit process makes both; a
// 32-bit one has 2 GB of address space in all, so it may refuse them, but only with the
// too-large error, nothing written, the clipboard as it was and the memory given back.
TEST_F(QROutput, TheLargestBitmapPicturesAreMadeOrRefusedCleanly) {
    const TTestGrid grid = TTestGrid::Random(185, 11);
    const TQROutputOptions options{100, clWhite, clBlack, 0, qdmBitmap};
    constexpr int32_t kSide = 18500;
    constexpr uint64_t kRowBytes = kSide * 3;  // 55,500: a multiple of four, no padding
    const bool in64Bits = sizeof(void*) == 8;

    bool saved = false;
    try {
        SaveQRCodeAsBmp(Name("large.bmp"), grid, options);
        saved = true;
    } catch (const EPictureTooLarge& e) {
        EXPECT_EQ(e.Message(), u"The picture is too large: 18500 x 18500 pixels");
        EXPECT_TRUE(Empty());
    }
    EXPECT_TRUE(saved || !in64Bits) << "a 64-bit process refused the picture";
    if (saved) {
        const fs::path file = Path() / "large.bmp";
        ASSERT_EQ(fs::file_size(file), 54 + kRowBytes * kSide);
        std::ifstream in(file, std::ios::binary);
        // Module centres, read where the bottom-up rows keep them.
        for (const auto& [row, column] : {std::pair{0, 0}, {92, 93}, {184, 3}, {5, 184}}) {
            const uint64_t x = column * 100 + 50, y = row * 100 + 50;
            in.seekg(static_cast<std::streamoff>(54 + (kSide - 1 - y) * kRowBytes + x * 3));
            const int blue = in.get();
            EXPECT_EQ(blue, grid.IsDark(row, column) ? 0 : 255) << row << "," << column;
        }
        in.close();
        fs::remove(file);
    }

    PutTextOnClipboard(L"kept");
    bool copied = false;
    try {
        CopyQRCodeToClipboard(grid, options);
        copied = true;
    } catch (const EPictureTooLarge& e) {
        EXPECT_EQ(e.Message(), u"The picture is too large: 18500 x 18500 pixels");
    }
    EXPECT_TRUE(copied || !in64Bits) << "a 64-bit process refused to copy the picture";
    if (copied) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        const HANDLE data = GetClipboardData(CF_DIB);
        ASSERT_NE(data, nullptr);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
        EXPECT_EQ(header->biWidth, kSide);
        EXPECT_EQ(header->biHeight, kSide);
        EXPECT_GE(GlobalSize(data), sizeof(BITMAPINFOHEADER) + kRowBytes * kSide);
        GlobalUnlock(data);
        CloseClipboard();
    } else {
        EXPECT_EQ(TextOnClipboard(), L"kept");
    }
    PutTextOnClipboard(L"");  // the copy's memory back to the system

    // Whatever happened, the memory is back: the same picture a tenth the size still works.
    const TQROutputOptions small{10, clWhite, clBlack, 0, qdmBitmap};
    SaveQRCodeAsBmp(Name("small.bmp"), grid, small);
    EXPECT_EQ(fs::file_size(Path() / "small.bmp"), 54 + 1850 * 3 * 1850 + 2 * 1850);
}

}  // namespace
