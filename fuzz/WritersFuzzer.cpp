// Writes under a name that may hold any character but the path separator (U+0000 and lone
// surrogates included), in a folder of its own: any small picture, stored top-down or
// bottom-up, as BMP and JPEG, and any symbol grid and style as PNG, SVG, BMP and JPEG. A save
// either leaves exactly the named file, which reads back as the picture (for the symbol: as
// MakeQRBitmap draws it; its BMP and JPEG files are byte for byte those of MakeQRBitmap's
// pixels), or raises the writers' error and leaves nothing behind; a second save of the same
// name replaces the file.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// jpeglib.h expects size_t and FILE to be declared already.
#include <jpeglib.h>
#include <png.h>

#include "BmpFile.h"
#include "FuzzInput.h"
#include "FuzzSymbol.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "PngFile.h"
#include "RasterBitmap.h"
#include "ReplacingFile.h"
#include "SvgFile.h"

namespace fs = std::filesystem;

namespace {

// The folder is made on the first call and its path kept in a static, so the runs of one process
// share it. That is why a run has to remove its entries before it ends.
const fs::path& Folder() {
    static const fs::path folder = [] {
        // mkdtemp overwrites the six X's in this very string, so it needs a writable buffer, and
        // afterwards the string holds the path of the folder made.
        std::string name = (fs::temp_directory_path() / "pixelgram-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
        std::atexit([] { fs::remove_all(Folder()); });
        return fs::path(name);
    }();
    return folder;
}

// Lists the folder's direct children, whatever their kind and in no set order. A leftover
// temporary file counts too, which is how SaveTwice notices one.
std::vector<fs::path> Entries() {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(Folder())) entries.push_back(entry.path());
    return entries;
}

// Binary mode keeps the bytes as stored; the value-initialised second iterator stands for the end
// of the stream. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Mostly letters and dots, sometimes U+0000, a lone surrogate or any code but "/".
std::u16string Leaf(FuzzedDataProvider& in) {
    // The length may be 0, and dots are common, so an empty leaf, "." and ".." can come out as
    // well as ordinary names.
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 40);
    std::u16string leaf;
    while (leaf.size() < length && in.remaining_bytes() > 0) {
        // Of the 256 byte values, 192 give a letter, 24 a dot, 8 U+0000, 8 a high surrogate, 8 a
        // low one, and 16 take a further code unit from the input. Surrogates can also meet as a
        // pair: 0xE0 then 0xE8 gives D8E0 DCE8, which is valid.
        const auto b = in.ConsumeIntegral<uint8_t>();
        char16_t c;
        if (b < 0xC0)
            c = static_cast<char16_t>(u'a' + b % 26);
        else if (b < 0xD8)
            c = u'.';
        else if (b < 0xE0)
            c = 0;
        else if (b < 0xE8)
            c = static_cast<char16_t>(0xD800 + b);
        else if (b < 0xF0)
            c = static_cast<char16_t>(0xDC00 + b);
        else
            c = in.ConsumeIntegral<char16_t>();
        // A slash would make the leaf more than one path component and put the file outside the
        // direct children that Entries lists.
        leaf += c == u'/' ? u'_' : c;
    }
    return leaf;
}

// Whether the name holds a character that no file name can: U+0000 or a surrogate without
// its partner.
bool Unnameable(const std::u16string& name) {
    // A high surrogate is accepted only with a low one right after it, and the pair is then
    // skipped as a whole; otherwise its second half would be taken for a lone surrogate on the
    // next pass.
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c == 0) return true;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return true;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// A random picture of 1 to 64 pixels each way, kept top-down as the reference for the checks,
// whichever way View hands it to a writer.
struct TPicture {
    // Declared before Bytes because members are initialised in declaration order and the size of
    // Bytes is computed from these two.
    int32_t Width, Height;
    std::vector<uint8_t> Bytes;  // top-down rows of blue, green, red, unused
    bool BottomUp;

    explicit TPicture(FuzzedDataProvider& in)
        : Width(in.ConsumeIntegralInRange<int32_t>(1, 64)),
          Height(in.ConsumeIntegralInRange<int32_t>(1, 64)),
          Bytes(static_cast<size_t>(Width * Height * 4)),
          BottomUp(in.ConsumeBool()) {
        // The input may run out before the picture is full; the bytes not given stay zero.
        const std::vector<uint8_t> given = in.ConsumeBytes<uint8_t>(Bytes.size());
        std::copy(given.begin(), given.end(), Bytes.begin());
    }
    const uint8_t* At(int32_t x, int32_t y) const {
        return &Bytes[static_cast<size_t>((y * Width + x) * 4)];
    }
    // The same pixels as the writers take them, also stored bottom-up.
    TPixelView View() {
        // The view points into this object, at Bytes or at storage_, so the picture must outlive
        // it, and a later call refills storage_.
        if (!BottomUp) return {Width, Height, Bytes.data(), Width * 4};
        storage_.assign(Bytes.size(), 0);
        // Row y is copied to row Height - 1 - y. With Width 2 and Height 3, rows of 8 bytes,
        // picture row 0 lands at offset 16 and row 2 at offset 0.
        for (int32_t y = 0; y < Height; ++y)
            std::copy_n(At(0, y), Width * 4,
                        &storage_[static_cast<size_t>((Height - 1 - y) * Width * 4)]);
        // The view starts at the last stored row, which is the picture's top one, and the negative
        // stride steps back through memory: offsets 16, 8, 0 in the same example.
        return {Width, Height, &storage_[static_cast<size_t>((Height - 1) * Width * 4)],
                -Width * 4};
    }
    // Compares blue, green and red with the first pixel and leaves out the unused fourth byte,
    // which may differ in a flat picture.
    bool Flat() const {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x)
                if (!std::equal(At(x, y), At(x, y) + 3, At(0, 0))) return false;
        return true;
    }

private:
    std::vector<uint8_t> storage_;
};

// Reads a little-endian number of up to four bytes, starting from the highest: 28 00 00 00 in hex
// gives 40. The caller must have made sure that the bytes exist.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<size_t>(i)];
    return value;
}

void CheckBmp(const std::vector<uint8_t>& file, const TPicture& picture) {
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15, and (15 + 3) & ~3 gives
    // 16.
    const size_t stride = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
    // Checked first, since the exact size is what keeps the header and pixel reads below inside
    // the file.
    FUZZ_CHECK(file.size() == 54 + stride * static_cast<size_t>(picture.Height));
    FUZZ_CHECK(file[0] == 'B' && file[1] == 'M' && Le(file, 2, 4) == file.size());
    FUZZ_CHECK(Le(file, 10, 4) == 54 && Le(file, 14, 4) == 40);
    FUZZ_CHECK(Le(file, 18, 4) == static_cast<uint32_t>(picture.Width));
    // A positive height in a BMP header means that the bottom row is stored first, hence the
    // Height - 1 - y in the pixel loop.
    FUZZ_CHECK(Le(file, 22, 4) == static_cast<uint32_t>(picture.Height));
    // One plane, 24 bits per pixel, no compression.
    FUZZ_CHECK(Le(file, 26, 2) == 1 && Le(file, 28, 2) == 24 && Le(file, 30, 4) == 0);
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint8_t* written =
                &file[54 + static_cast<size_t>(picture.Height - 1 - y) * stride +
                      static_cast<size_t>(x) * 3];
            FUZZ_CHECK(std::equal(written, written + 3, picture.At(x, y)));
        }
}

// Decodes with libjpeg; a file it cannot read ends the run through its own error exit.
void CheckJpeg(const std::vector<uint8_t>& file, const TPicture& picture) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the decompressor is created, as creating it can
    // already report errors.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    FUZZ_CHECK(jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK);
    FUZZ_CHECK(!cinfo.progressive_mode && cinfo.num_components == 3);
    // The output colour space has to be set between reading the header, which picks a default, and
    // starting the decompression.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    FUZZ_CHECK(cinfo.output_width == static_cast<JDIMENSION>(picture.Width));
    FUZZ_CHECK(cinfo.output_height == static_cast<JDIMENSION>(picture.Height));
    std::vector<JSAMPLE> row(cinfo.output_width * 3);
    // The compression is lossy, so pixel values are compared for a flat picture only; for others
    // the test is that the file decodes at the right size.
    const bool flat = picture.Flat();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        // The remaining rows are still read, because jpeg_finish_decompress raises an error when
        // scanlines are left over. In the comparison below, 2 - channel turns the decoder's red,
        // green, blue into the picture's blue, green, red.
        if (!flat) continue;
        // A single colour survives the compression but for rounding.
        for (size_t x = 0; x < cinfo.output_width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                FUZZ_CHECK(std::abs(row[x * 3 + static_cast<size_t>(channel)] -
                                    picture.At(0, 0)[2 - channel]) <= 8);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

// The symbol drawn as a PNG or SVG file shows it, and as MakeQRBitmap draws it.
struct TSymbolPicture {
    // Comes first so that the grid is taken from the input before the style; the constructor body
    // then draws Expected from both.
    TFuzzGrid Grid;
    TSymbolStyle Style;
    TRasterBitmap Expected;

    explicit TSymbolPicture(FuzzedDataProvider& in) : Grid(in) {
        Style.DotSize = in.ConsumeIntegralInRange<int32_t>(1, 6);
        // The range reaches below zero and, at up to 12, beyond the largest dot size of 6.
        Style.CornerThickness = in.ConsumeIntegralInRange<int32_t>(-2, 12);
        Style.Background = SymbolColor(in);
        Style.Foreground = SymbolColor(in);
        MakeQRBitmap(Expected, Style.DotSize, Grid, Style.Background, Style.Foreground,
                     Style.CornerThickness);
    }
    // Expected holds blue in the lowest byte, then green, then red, so the caller must pass its
    // bytes in that order.
    void CheckPixel(int32_t x, int32_t y, const uint8_t* blueGreenRed) const {
        const uint32_t pixel = Expected.Pixel(x, y);
        FUZZ_CHECK(blueGreenRed[0] == (pixel & 0xFF) && blueGreenRed[1] == (pixel >> 8 & 0xFF) &&
                   blueGreenRed[2] == (pixel >> 16 & 0xFF));
    }
};

void CheckPng(const std::vector<uint8_t>& file, const TSymbolPicture& symbol) {
    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set beforehand.
    image.version = PNG_IMAGE_VERSION;
    FUZZ_CHECK(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. BGR is the byte order CheckPixel takes.
    image.format = PNG_FORMAT_BGR;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the index (y * width + x) * 3 below
    // relies on.
    FUZZ_CHECK(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    FUZZ_CHECK(image.width == static_cast<uint32_t>(symbol.Expected.Width()));
    FUZZ_CHECK(image.height == static_cast<uint32_t>(symbol.Expected.Height()));
    for (int32_t y = 0; y < symbol.Expected.Height(); ++y)
        for (int32_t x = 0; x < symbol.Expected.Width(); ++x)
            symbol.CheckPixel(
                x, y, &pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3]);
}

// Reads the SVG subset the writer uses: the picture's size, rects, and paths made of closed
// "M x y h w v h h -w z" rectangles, each with a #rrggbb fill; paints them in order.
class TSvgReader {
public:
    explicit TSvgReader(const std::vector<uint8_t>& file) : text_(file.begin(), file.end()) {}

    void PaintInto(TRasterBitmap& bitmap) {
        FUZZ_CHECK(text_.rfind("<?xml", 0) == 0 && text_.find("</svg>") != std::string::npos);
        const size_t svg = text_.find("<svg ");
        FUZZ_CHECK(svg != std::string::npos);
        // The bitmap gets its size before anything is painted, since Paint checks rectangles
        // against it.
        bitmap.SetSize(Number(Attribute(svg, "width")), Number(Attribute(svg, "height")));
        // Visits the tags after the opening svg one in file order, so that a later shape covers an
        // earlier one as in SVG. Tags other than rect and path are passed over.
        for (size_t at = text_.find('<', svg + 1); at != std::string::npos;
             at = text_.find('<', at + 1)) {
            if (text_.compare(at, 5, "<rect") == 0) {
                const int32_t x = Number(Attribute(at, "x", "0"));
                const int32_t y = Number(Attribute(at, "y", "0"));
                Paint(
                    bitmap,
                    {x, y, x + Number(Attribute(at, "width")), y + Number(Attribute(at, "height"))},
                    Fill(at));
            } else if (text_.compare(at, 5, "<path") == 0) {
                PaintPath(bitmap, Attribute(at, "d"), Fill(at));
            }
        }
    }

private:
    // Searches for the name with a space before it and =" after it, so "d" does not match the end
    // of "width". A match beyond this tag's ">" belongs to a later tag and counts as absent, which
    // fails the check unless a default is given.
    std::string Attribute(size_t tag, const char* name, const char* absent = nullptr) const {
        const size_t end = text_.find('>', tag);
        const size_t at = text_.find(std::string(" ") + name + "=\"", tag);
        if (at == std::string::npos || at > end) {
            FUZZ_CHECK(absent != nullptr);
            return absent;
        }
        // Skips the space, the name, the equals sign and the quote: for x in <rect x="4" the match
        // is at 5 and the value at 5 + 1 + 3 = 9.
        const size_t value = at + std::char_traits<char>::length(name) + 3;
        return text_.substr(value, text_.find('"', value) - value);
    }
    // std::stol throws on text that does not start with a number; nothing here catches that, so
    // such a file ends the run.
    static int32_t Number(const std::string& text) {
        FUZZ_CHECK(!text.empty());
        return static_cast<int32_t>(std::stol(text));
    }
    TColor Fill(size_t tag) const {
        const std::string fill = Attribute(tag, "fill");
        FUZZ_CHECK(fill.size() == 7 && fill[0] == '#');
        const auto rgb = static_cast<uint32_t>(std::stoul(fill.substr(1), nullptr, 16));
        // Swaps red and blue, as TColor has red in its lowest byte: #112233 becomes 0x332211.
        return (rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }
    static void Paint(TRasterBitmap& bitmap, const TRect& r, TColor color) {
        // Right and bottom are exclusive, so an empty rectangle passes and paints nothing. One
        // that leaves the bitmap fails here, before Pixels() is indexed with it.
        FUZZ_CHECK(r.Left >= 0 && r.Top >= 0 && r.Right <= bitmap.Width() &&
                   r.Bottom <= bitmap.Height() && r.Left <= r.Right && r.Top <= r.Bottom);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                bitmap.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width()) +
                                static_cast<size_t>(x)] = ColorToPixel(color);
    }
    static void PaintPath(TRasterBitmap& bitmap, const std::string& d, TColor color) {
        size_t at = 0;
        // std::stol skips leading spaces and takes a sign, and used counts both, so the position
        // ends right behind the number.
        const auto number = [&] {
            size_t used = 0;
            const auto value = static_cast<int32_t>(std::stol(d.substr(at), &used));
            at += used;
            return value;
        };
        const auto expect = [&](char command) {
            while (at < d.size() && d[at] == ' ') ++at;
            FUZZ_CHECK(at < d.size() && d[at] == command);
            ++at;
        };
        while (at < d.size()) {
            expect('M');
            // The two declarators are evaluated in order, so x is read before y. "M4 5h3v2h-3z"
            // paints columns 4 to 6 of rows 5 and 6.
            const int32_t x = number(), y = number();
            expect('h');
            const int32_t width = number();
            expect('v');
            const int32_t height = number();
            expect('h');
            FUZZ_CHECK(number() == -width);
            expect('z');
            Paint(bitmap, {x, y, x + width, y + height}, color);
        }
    }

    std::string text_;
};

void CheckSvg(const std::vector<uint8_t>& file, const TSymbolPicture& symbol) {
    TRasterBitmap drawn;
    TSvgReader(file).PaintInto(drawn);
    // Sizes are compared first because the loops run over the drawn bitmap and read Expected at
    // the same places.
    FUZZ_CHECK(drawn.Width() == symbol.Expected.Width());
    FUZZ_CHECK(drawn.Height() == symbol.Expected.Height());
    for (int32_t y = 0; y < drawn.Height(); ++y)
        for (int32_t x = 0; x < drawn.Width(); ++x)
            FUZZ_CHECK(drawn.Pixel(x, y) == symbol.Expected.Pixel(x, y));
}

// The pixels MakeQRBitmap drew, as the BMP and JPEG writers over plain pixels take them.
TPixelView ExpectedView(const TSymbolPicture& symbol) {
    return {symbol.Expected.Width(), symbol.Expected.Height(),
            reinterpret_cast<const uint8_t*>(symbol.Expected.Pixels()), symbol.Expected.Stride()};
}

// The bytes the writer over plain pixels makes of the symbol's bitmap, written in a folder of
// their own; empty when it refuses them.
template <typename Write>
std::vector<uint8_t> ReferenceFile(Write write) {
    static const fs::path folder = [] {
        std::string name = (fs::temp_directory_path() / "pixelgram-fuzz-ref-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
        std::atexit([] { fs::remove_all(folder); });
        return fs::path(name);
    }();
    const fs::path file = folder / "reference";
    try {
        write(file.u16string());
    } catch (const EFileWriteError&) {
        return {};
    }
    std::vector<uint8_t> bytes = ReadFile(file);
    fs::remove(file);
    return bytes;
}

// Saves twice; returns whether the file was written.
template <typename Write, typename Check>
bool SaveTwice(const std::u16string& name, Write write, Check check) {
    // The first round writes into an empty folder, the second over the file just written.
    for (int time = 0; time < 2; ++time) {
        try {
            write();
        } catch (const EFileWriteError&) {
            // The first round leaves its file behind, so an error in the second passes only if
            // that file is gone too. Other exception types are not caught and end the run.
            FUZZ_CHECK(Entries().empty());
            return false;
        }
        const std::vector<fs::path> entries = Entries();
        FUZZ_CHECK(entries.size() == 1 && entries[0] == fs::path(name));
        // Outside the try block, so that an exception from a check is not taken for a failed save.
        check(ReadFile(entries[0]));
    }
    return true;
}

bool Save(FuzzedDataProvider& in, const std::u16string& name) {
    const int format = in.ConsumeIntegralInRange<int>(0, 5);
    if (format < 2) {
        TPicture picture(in);
        const TPixelView view = picture.View();
        if (format == 0)
            return SaveTwice(
                name, [&] { SaveBmpFile(name, view); },
                [&](const std::vector<uint8_t>& file) { CheckBmp(file, picture); });
        return SaveTwice(
            name, [&] { SaveJpegFile(name, view); },
            [&](const std::vector<uint8_t>& file) { CheckJpeg(file, picture); });
    }
    const TSymbolPicture symbol(in);
    if (format == 2)
        return SaveTwice(
            name, [&] { SavePngFile(name, symbol.Grid, symbol.Style); },
            [&](const std::vector<uint8_t>& file) { CheckPng(file, symbol); });
    if (format == 4) {
        const std::vector<uint8_t> expected = ReferenceFile(
            [&](const std::u16string& file) { SaveBmpFile(file, ExpectedView(symbol)); });
        return SaveTwice(
            name, [&] { SaveBmpFile(name, symbol.Grid, symbol.Style); },
            [&](const std::vector<uint8_t>& file) { FUZZ_CHECK(file == expected); });
    }
    if (format == 5) {
        const std::vector<uint8_t> expected = ReferenceFile(
            [&](const std::u16string& file) { SaveJpegFile(file, ExpectedView(symbol)); });
        return SaveTwice(
            name, [&] { SaveJpegFile(name, symbol.Grid, symbol.Style); },
            [&](const std::vector<uint8_t>& file) { FUZZ_CHECK(file == expected); });
    }
    return SaveTwice(
        name, [&] { SaveSvgFile(name, symbol.Grid, symbol.Style); },
        [&](const std::vector<uint8_t>& file) { CheckSvg(file, symbol); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::u16string leaf = Leaf(in);
    const bool written = Save(in, Folder().u16string() + u"/" + leaf);
    // Holds in one direction only: a name that passes Unnameable may still be refused by the
    // writer.
    if (Unnameable(leaf)) FUZZ_CHECK(!written);
    // Entries returns a finished list, so removing files does not disturb the directory walk. The
    // next run needs the folder empty for SaveTwice's counts to hold.
    for (const fs::path& entry : Entries()) fs::remove_all(entry);
    return 0;
}
