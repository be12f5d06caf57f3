/*
 * Saves small pictures as BMP and JPEG files in a test folder and checks what lands there: BMP
 * files byte by byte, the JPEG by decoding it with libjpeg. The generated pictures hold pixel
 * values that tell their position, so a flipped row or swapped channel shows up as a wrong number.
 * The fixture adds the folder helper to the test framework, and the tests use it to name, read
 * back and list files. Other tests cover overwriting, failing saves and refused sizes.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BmpFile.h"
#include "JpegFile.h"
#include "ReplacingFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

// A picture of 32-bit pixels where pixel (x, y) has blue x, green y, red x + y.
struct TPicture {
    int32_t Width, Height;
    std::vector<uint8_t> Bytes;

    TPicture(int32_t w, int32_t h) : Width(w), Height(h), Bytes(static_cast<size_t>(w * h * 4)) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // In a picture 3 pixels wide, pixel (1, 2) starts at byte (2 * 3 + 1) * 4 = 28 and
                // holds 1, 2, 3, 0xEE.
                uint8_t* p = &Bytes[static_cast<size_t>((y * w + x) * 4)];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x + y);
                p[3] = 0xEE;  // the unused byte must never reach a file
            }
    }
    // The view points into Bytes, so the picture must outlive its use. A temporary picture lasts
    // until the end of the full expression, which covers a save call it is passed to.
    TPixelView TopDown() const { return {Width, Height, Bytes.data(), Width * 4}; }
};

class ImageFiles : public ::testing::Test, public TTestFolder {
protected:
    ImageFiles() : TTestFolder("pixelgram-files-") {}
    std::vector<uint8_t> Read(const char* leaf) const {
        return TTestFolder::Read<std::vector<uint8_t>>(leaf);
    }
};

// Reads a little-endian number: 36 00 00 00 in hex gives 54. The top byte is made unsigned before
// the shift, since 0x80 or more shifted by 24 does not fit a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(ImageFiles, BmpIsBottomUpTrueColourWithPaddedRows) {
    // Widths 1 to 4 cover each amount of padding: 3, 6, 9 and 12 bytes of pixels need 1, 2, 3 and
    // 0 bytes to reach a multiple of 4.
    for (int32_t width : {1, 2, 3, 4, 5, 9}) {
        const TPicture picture(width, 3);
        SaveBmpFile(Name("a.bmp"), picture.TopDown());
        const auto file = Read("a.bmp");
        const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
        // 54 bytes are the 14-byte file header and the 40-byte info header. The test stops here on
        // a wrong size, as the reads below index by this layout.
        ASSERT_EQ(file.size(), 54 + stride * 3) << width;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(U32(file, 2), file.size());
        EXPECT_EQ(U32(file, 10), 54u);
        EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(width));
        // In a BMP a positive height means that the rows are stored bottom-up.
        EXPECT_EQ(U32(file, 22), 3u);
        EXPECT_EQ(file[28], 24);
        EXPECT_EQ(U32(file, 30), 0u);  // uncompressed
        for (int32_t y = 0; y < 3; ++y) {
            const size_t row = 54 + stride * static_cast<size_t>(2 - y);  // bottom row first
            for (int32_t x = 0; x < width; ++x) {
                const size_t p = row + static_cast<size_t>(x) * 3;
                EXPECT_EQ(file[p], x);
                EXPECT_EQ(file[p + 1], y);
                EXPECT_EQ(file[p + 2], x + y);
            }
            for (size_t pad = static_cast<size_t>(width) * 3; pad < stride; ++pad)
                EXPECT_EQ(file[row + pad], 0) << "padding of row " << y;
        }
    }
}

TEST_F(ImageFiles, BottomUpSourceGivesTheSameFile) {
    const TPicture picture(7, 5);
    SaveBmpFile(Name("top.bmp"), picture.TopDown());
    // The same pixels stored bottom-up, seen through a negative stride.
    std::vector<uint8_t> flipped(picture.Bytes.size());
    for (int32_t y = 0; y < 5; ++y)
        std::copy_n(&picture.Bytes[static_cast<size_t>(y * 28)], 28,
                    &flipped[static_cast<size_t>((4 - y) * 28)]);
    // The pointer names the picture's top row, which lies last in memory at byte 112, and each
    // step of -28 moves to the row below it in the picture.
    SaveBmpFile(Name("bottom.bmp"), {7, 5, flipped.data() + 4 * 28, -28});
    EXPECT_EQ(Read("top.bmp"), Read("bottom.bmp"));
}

TEST_F(ImageFiles, SavingReplacesAnExistingFile) {
    { std::ofstream(Path() / "a.bmp") << "old contents"; }
    SaveBmpFile(Name("a.bmp"), TPicture(2, 2).TopDown());
    // Two pixels take 6 bytes, padded to 8, in each of two rows. Old bytes left in the file would
    // make it longer.
    EXPECT_EQ(Read("a.bmp").size(), 54u + 8 * 2);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.bmp"});
}

TEST_F(ImageFiles, FailedSavesLeaveNothingBehindAndReportTheFile) {
    const TPicture picture(4, 4);
    // A folder that does not exist: the file cannot be created.
    EXPECT_THROW(SaveBmpFile(Name("missing/a.bmp"), picture.TopDown()), EFileWriteError);
    // A folder stands under the chosen name: the finished file cannot be put in its place.
    fs::create_directories(Path() / "taken.jpg" / "inside");
    // The exception is caught by hand because its message must be looked at too.
    try {
        SaveJpegFile(Name("taken.jpg"), picture.TopDown());
        ADD_FAILURE() << "saving over a folder succeeded";
    } catch (const EFileWriteError& e) {
        EXPECT_NE(e.Message().find(u"taken.jpg"), std::u16string::npos);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken.jpg"});
    EXPECT_TRUE(fs::is_directory(Path() / "taken.jpg" / "inside"));
}

TEST_F(ImageFiles, PicturesBeyondTheFormatsLimitsAreRefusedBeforeWriting) {
    // Sizes only: the refusal comes before any pixel is read.
    const TPixelView hugeBmp{40000, 40000, nullptr, 0};  // 4.8 GB of pixels
    // A JPEG stores each side in 16 bits, so 70000 cannot be written.
    const TPixelView wideJpeg{70000, 1, nullptr, 0};
    EXPECT_THROW(SaveBmpFile(Name("big.bmp"), hugeBmp), EFileWriteError);
    EXPECT_THROW(SaveJpegFile(Name("wide.jpg"), wideJpeg), EFileWriteError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ImageFiles, JpegIsBaselineColourAndKeepsTheColours) {
    // Blocks of 16 x 16 pixels in four colours survive quality 75 closely.
    const int32_t w = 64, h = 32;
    const uint8_t colours[4][3] = {
        {0, 0, 0}, {255, 255, 255}, {200, 30, 40}, {20, 60, 220}};  // BGR
    std::vector<uint8_t> bytes(static_cast<size_t>(w * h * 4));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            std::copy_n(colours[(x / 16) % 4], 3, &bytes[static_cast<size_t>((y * w + x) * 4)]);
    SaveJpegFile(Name("a.jpg"), {w, h, bytes.data(), w * 4});
    const auto file = Read("a.jpg");
    ASSERT_GT(file.size(), 2u);

    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error handler has to be set before the decompressor is created, because creation itself
    // reports errors through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from this buffer without copying it, so file must stay alive and unchanged
    // until decoding ends.
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_FALSE(jpeg_has_multiple_scans(&cinfo));  // baseline, not progressive
    EXPECT_EQ(cinfo.num_components, 3);
    EXPECT_EQ(cinfo.jpeg_color_space, JCS_YCbCr);
    EXPECT_EQ(cinfo.image_width, static_cast<JDIMENSION>(w));
    EXPECT_EQ(cinfo.image_height, static_cast<JDIMENSION>(h));
    // Reading the header picks a default output colour space, so the choice must come after it and
    // before decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> row(static_cast<size_t>(w * 3));
    for (int32_t y = 0; y < h; ++y) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        // The loop goes on to the last row instead of stopping here, since jpeg_finish_decompress
        // raises an error when rows are left unread.
        if (y != 8) continue;  // the middle of the blocks
        for (int32_t block = 0; block < 4; ++block) {
            const uint8_t* px = &row[static_cast<size_t>((block * 16 + 8) * 3)];
            for (int c = 0; c < 3; ++c)  // RGB out, BGR in
                EXPECT_NEAR(px[c], colours[block][2 - c], 12) << "block " << block;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

}  // namespace
