// The decode commands' picture sources with real Win32 (under Wine): files through WIC, the
// clipboard in every form it may hold a picture, and the screen.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

#include <cstring>
#include <filesystem>

#include "GdiPictures.h"
#include "Metafiles.h"
#include "PictureSources.h"
#include "PngFile.h"
#include "QRCodeGenerator.h"
#include "QROutput.h"
#include "QrReader.h"
#include "TestFolder.h"
#include "Utf8.h"
#include "WinGuards.h"

namespace {

const std::u16string kText = u"Read through WIC";

// Returns the payload of each symbol the reader finds, in the order it reports them. No symbol
// gives an empty list, so comparing with the one-element expected fails both on a missed symbol
// and on an extra one.
std::vector<std::string> Payloads(const TGreyPicture& picture) {
    std::vector<std::string> found;
    for (const TReadSymbol& s : ReadQRCodes(picture)) found.push_back(s.Payload());
    return found;
}

// Without PIXELGRAM_SOURCE_DIR the path is relative to the working directory, so the test must
// then run from the source root.
std::filesystem::path Fixture(const char* leaf) {
    const char* source = std::getenv("PIXELGRAM_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/decode/win/pictures" / leaf;
}

// Googletest builds a new fixture for each test, so each starts with its own generator holding the
// same symbol.
class PictureSources : public ::testing::Test, public TTestFolder {
public:
    PictureSources() : TTestFolder("pixelgram-picture-sources-") {
        generator.BeginUpdate();
        generator.SetData(kText);
        generator.SetEncoding(4);
        generator.EndUpdate(true);
    }
    TQRCodeGenerator generator;
    // Payloads are compared as UTF-8 bytes, hence the conversion.
    const std::vector<std::string> expected{Utf16ToUtf8(kText)};
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = _wfopen(path.wstring().c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The symbol drawn as a Windows metafile, a rectangle per dark module, in a plain file and in
// a placeable one (with the 22-byte header that gives its size).
void WriteWindowsMetafiles(const TQRCodeGenerator& generator, const std::filesystem::path& plain,
                           const std::filesystem::path& placeable) {
    HDC dc = CreateMetaFileW(nullptr);
    ASSERT_NE(dc, nullptr);
    constexpr int kDot = 8;
    const int side = generator.Columns() * kDot;
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, side + 1, side + 1);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    for (int32_t row = 0; row < generator.Rows(); ++row)
        for (int32_t column = 0; column < generator.Columns(); ++column)
            if (generator.IsDark(row, column))
                Rectangle(dc, column * kDot, row * kDot, column * kDot + kDot + 1,
                          row * kDot + kDot + 1);
    HMETAFILE metafile = CloseMetaFile(dc);
    ASSERT_NE(metafile, nullptr);
    std::string bytes(GetMetaFileBitsEx(metafile, 0, nullptr), '\0');
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
    DeleteMetaFile(metafile);
    WriteBytes(plain, bytes);
    std::string header(22, '\0');
    auto put16 = [&](size_t at, int value) {
        header[at] = static_cast<char>(value & 0xFF);
        header[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    put16(0, 0xCDD7);
    put16(2, 0x9AC6);
    put16(10, side);
    put16(12, side);
    put16(14, 96);  // units per inch
    int checksum = 0;
    for (size_t at = 0; at < 20; at += 2)
        checksum ^= static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8;
    put16(20, checksum);
    WriteBytes(placeable, header + bytes);
}

TEST_F(PictureSources, EveryKindOfPictureFileIsRead) {
    const TGeneratorGrid grid(generator);
    const TQROutputOptions options{{4, 0xE0FFFF, 0x402000, 2}, qdmBitmap};
    SaveQRCodeAsBmp(Name("saved.bmp"), grid, options);
    SaveQRCodeAsJpeg(Name("saved.jpg"), grid, options);
    SaveQRCodeAsPng(Name("saved.png"), grid, options);
    SaveQRCodeAsSvg(Name("saved.svg"), grid, options);
    SaveQRCodeAsEmf(Name("saved.emf"), grid, options);
    SaveQRCodeAsEmf(Name("shapes.emf"), grid, {{3, clWhite, clBlack, 0}, qdmRegion});
    WriteWindowsMetafiles(generator, Path() / "plain.wmf", Path() / "placeable.wmf");
    std::vector<std::u16string> files = {
        Name("saved.bmp"), Name("saved.jpg"),  Name("saved.png"), Name("saved.svg"),
        Name("saved.emf"), Name("shapes.emf"), Name("plain.wmf"), Name("placeable.wmf")};
    for (const char* leaf :
         {"symbol.gif", "symbol.tif", "palette.png", "one-bit.png", "transparent.png"})
        files.push_back(Fixture(leaf).u16string());
    for (const std::u16string& file : files)
        EXPECT_EQ(Payloads(ReadPictureFromFile(file)), expected) << Utf16ToUtf8(file);
}

// Each refusal names the file and says what happened in words.
TEST_F(PictureSources, WhatCannotBeReadIsSaidInWords) {
    WriteBytes(Path() / "notes.txt", "not a picture");
    const TGeneratorGrid grid(generator);
    SaveQRCodeAsJpeg(Name("whole.jpg"), grid, {{4, clWhite, clBlack, 0}, qdmBitmap});
    const std::string jpeg = Read("whole.jpg");
    WriteBytes(Path() / "half.jpg", jpeg.substr(0, jpeg.size() / 2));
    WriteBytes(Path() / "circle.svg", "<svg viewBox='0 0 9 9'><circle r='3'/></svg>");
    std::filesystem::create_directory(Path() / "folder.png");
    WriteBytes(Path() / "locked.png", Read("whole.jpg"));
    const TFileHandle locked(CreateFileW(Path().wstring().append(L"\\locked.png").c_str(),
                                         GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(locked.get(), INVALID_HANDLE_VALUE);
    const std::pair<const char*, std::u16string> cases[] = {
        {"notes.txt", u" is not a picture (readable: BMP, PNG, JPEG, GIF, TIFF, EMF, WMF, SVG)"},
        {"missing.png", u" does not exist"},
        {"folder.png", u" is a folder, not a picture"},
        {"locked.png", u" is in use by another program"},
        {"half.jpg", u" is damaged or cut short"},
        {"circle.svg", u" cannot be read: An SVG picture with <circle>"},
    };
    for (const auto& [leaf, says] : cases) {
        try {
            ReadPictureFromFile(Name(leaf));
            ADD_FAILURE() << "read: " << leaf;
        } catch (const ENotAPicture& e) {
            EXPECT_EQ(e.Message().substr(0, Name(leaf).size() + says.size()), Name(leaf) + says)
                << Utf16ToUtf8(e.Message());
        }
    }
    try {
        ReadPictureBytesWithWic("\x89PNG", 4);
        ADD_FAILURE() << "read four bytes";
    } catch (const ENotAPicture& e) {
        EXPECT_EQ(e.Message().substr(0, 12), u"The picture ") << Utf16ToUtf8(e.Message());
        EXPECT_EQ(e.Message().find(u"0x"), std::u16string::npos) << Utf16ToUtf8(e.Message());
    }
}

// Puts one format on the clipboard, alone.
void PlaceAlone(UINT format, HANDLE data) {
    // ASSERT leaves only this function, not the calling test, and needs it to return void.
    const TOpenClipboard clipboard(nullptr);
    ASSERT_TRUE(clipboard.IsOpen());
    EmptyClipboard();
    // On success the system owns the handle, so the caller must neither free nor reuse it.
    ASSERT_TRUE(SetClipboardData(format, data));
}

// Copies the bytes into a global block that SetClipboardData can take over. Release gives up
// ownership, so the block outlives the local guard.
HGLOBAL GlobalCopy(const void* bytes, size_t size) {
    TGlobalMemory memory(size);
    const TGlobalLock lock(memory.Handle());
    std::memcpy(lock.Data(), bytes, size);
    return memory.Release();
}

TEST_F(PictureSources, TheClipboardInEveryFormTheProgramCopies) {
    const TGeneratorGrid grid(generator);
    std::vector<std::u16string> skipped;

    // What Copy Bitmap to Clipboard puts there: a bitmap, PNG bytes and a metafile.
    CopyQRCodeToClipboard(grid, {{3, clWhite, clBlack, 0}, qdmRectangles});
    std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
    // Three forms of the same symbol are on the clipboard, but one picture is expected: the bitmap
    // is taken and the others are not reported as duplicates.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, u"the clipboard's bitmap");
    EXPECT_EQ(Payloads(found[0].Picture), expected);

    const std::vector<uint8_t> png = MakePngBytes(grid, {3, clWhite, clBlack, 0});
    PlaceAlone(RegisterClipboardFormatW(L"PNG"), GlobalCopy(png.data(), png.size()));
    found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, u"the clipboard's PNG picture");
    EXPECT_EQ(Payloads(found[0].Picture), expected);

    TMetafile metafile;
    MakeQRMetafile(metafile, 2, generator, clWhite, clBlack, qdmRegion, 0);
    // The clipboard takes ownership of what it is given, so it gets an in-memory copy (null file
    // name) and the local metafile keeps its own handle.
    PlaceAlone(CF_ENHMETAFILE, CopyEnhMetaFileW(metafile.Handle(), nullptr));
    found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, u"the clipboard's metafile");
    EXPECT_EQ(Payloads(found[0].Picture), expected);

    const char text[] = "only text";
    // sizeof counts the closing NUL that CF_TEXT needs: 10 bytes for 9 characters.
    PlaceAlone(CF_TEXT, GlobalCopy(text, sizeof text));
    EXPECT_TRUE(ClipboardPictures(nullptr, skipped).empty());
    EXPECT_TRUE(skipped.empty());
}

// Packed bitmaps as other programs put them on the clipboard: top-down, 24 bits, with a dark
// mark at the top left that must stay there; one whose rows are missing is refused in words.
TEST_F(PictureSources, PackedBitmapsOtherProgramsCopy) {
    constexpr int32_t kModule = 3;
    const int32_t side = generator.Columns() * kModule, rowBytes = (side * 3 + 3) / 4 * 4;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = side;
    header.biHeight = -(side + 10);  // top-down, ten rows of mark above the symbol
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::vector<uint8_t> dib(sizeof header + size_t(rowBytes) * (side + 10), 255);
    std::memcpy(dib.data(), &header, sizeof header);
    for (int32_t y = 0; y < side + 10; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const bool dark = y < 10 ? x < 10 : generator.IsDark((y - 10) / kModule, x / kModule);
            if (dark) std::fill_n(dib.data() + sizeof header + size_t(y) * rowBytes + x * 3, 3, 0);
        }
    std::vector<std::u16string> skipped;
    PlaceAlone(CF_DIB, GlobalCopy(dib.data(), dib.size()));
    std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Picture.At(0, 0), 0);
    EXPECT_EQ(found[0].Picture.At(0, found[0].Picture.Height - 1), 255);
    EXPECT_EQ(Payloads(found[0].Picture), expected);

    PlaceAlone(CF_DIB, GlobalCopy(dib.data(), dib.size() / 2));
    try {
        ClipboardPictures(nullptr, skipped);
        ADD_FAILURE() << "half a bitmap was read";
    } catch (const EPictureSourceError& e) {
        EXPECT_EQ(Utf16ToUtf8(e.Message()), "The bitmap is damaged");
    }
}

TEST_F(PictureSources, PictureFilesCopiedInExplorer) {
    SaveQRCodeAsPng(Name("copied.png"), TGeneratorGrid(generator),
                    {{3, clWhite, clBlack, 0}, qdmBitmap});
    std::FILE* notes = std::fopen((Path() / "notes.txt").string().c_str(), "wb");
    std::fputs("not a picture", notes);
    std::fclose(notes);
    // A file list as Explorer copies it: DROPFILES, then NUL-terminated wide names, then a NUL.
    std::u16string names = Name("copied.png") + u'\0' + Name("notes.txt") + u'\0' + u'\0';
    std::vector<uint8_t> drop(sizeof(DROPFILES) + names.size() * 2);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(drop.data(), &header, sizeof header);
    std::memcpy(drop.data() + sizeof header, names.data(), names.size() * 2);
    PlaceAlone(CF_HDROP, GlobalCopy(drop.data(), drop.size()));

    std::vector<std::u16string> skipped;
    const std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, Name("copied.png"));
    EXPECT_EQ(Payloads(found[0].Picture), expected);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0], Name("notes.txt") + u" " + kNotAPictureWords);
}

// A bitmap wider than the reader takes is read at half the scale, upright, without being copied
// whole; a picture file too large to decode at all is refused from its header and stops none
// of the files copied with it.
TEST_F(PictureSources, PicturesBeyondTheLimitAreReducedOrRefusedAlone) {
    constexpr int32_t kWidth = kMaxReadSide + 1000, kHeight = 300, kModule = 4;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const TBitmapHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(bitmap && bits);
    auto* pixels = static_cast<uint32_t*>(bits);
    std::fill_n(pixels, size_t{kWidth} * kHeight, 0xFFFFFFu);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) pixels[size_t(y) * kWidth + x] = 0;  // top left mark
    for (int32_t y = 0; y < generator.Rows() * kModule; ++y)
        for (int32_t x = 0; x < generator.Columns() * kModule; ++x)
            if (generator.IsDark(y / kModule, x / kModule))
                pixels[size_t(y + 20) * kWidth + 40000 + x] = 0;
    GdiFlush();
    const TGreyPicture grey = GreyOfBitmap(bitmap.get());
    EXPECT_EQ(grey.Width, (kWidth + 1) / 2);
    EXPECT_EQ(grey.Height, kHeight / 2);
    EXPECT_EQ(grey.At(0, 0), 0);  // the mark stays at the top
    EXPECT_EQ(grey.At(0, grey.Height - 1), 255);
    EXPECT_EQ(Payloads(grey), expected);

    SaveQRCodeAsPng(Name("readable.png"), TGeneratorGrid(generator),
                    {{3, clWhite, clBlack, 0}, qdmBitmap});
    // A PNG header of 100,000 x 100,000 pixels, its first pixel data and no more.
    std::string huge = "\x89PNG\r\n\x1a\n";
    const auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    std::string ihdr = "IHDR" + be32(100000) + be32(100000) + std::string("\x08\0\0\0\0", 5);
    huge += be32(13) + ihdr + be32(0) + be32(10) + "IDAT" + std::string(10, '\0') + be32(0);
    WriteBytes(Path() / "huge.png", huge);
    std::u16string names = Name("huge.png") + u'\0' + Name("readable.png") + u'\0' + u'\0';
    std::vector<uint8_t> drop(sizeof(DROPFILES) + names.size() * 2);
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(drop.data(), &header, sizeof header);
    std::memcpy(drop.data() + sizeof header, names.data(), names.size() * 2);
    PlaceAlone(CF_HDROP, GlobalCopy(drop.data(), drop.size()));
    std::vector<std::u16string> skipped;
    const std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, Name("readable.png"));
    EXPECT_EQ(Payloads(found[0].Picture), expected);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(skipped[0]),
              Utf16ToUtf8(Name("huge.png") +
                          u": The picture is too large to read: 100000 x 100000 pixels"));
}

// A symbol 157 modules wide with its quiet zone (version 33): at dot size 100 its copy is
// 15,700 pixels a side, beyond the read limit.
class LargeSymbol : public PictureSources {
public:
    LargeSymbol() : text(1960, u' ') {
        for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(u'a' + i * 7 % 26);
        large.BeginUpdate();
        large.SetData(text);
        large.SetEncoding(4);
        large.EndUpdate(true);
    }
    void Copy() const {
        ASSERT_EQ(large.Columns(), 157);
        CopyQRCodeToClipboard(TGeneratorGrid(large), {{100, clWhite, clBlack, 0}, qdmBitmap});
    }
    std::u16string text;
    TQRCodeGenerator large;
};

// The clipboard's packed bitmap is read in bands (the 32-bit bitmap the system would make of
// it takes about 1 GB), averaged down by 2: every pixel is its module's colour exactly, and the
// symbol reads. Its metafile alone, played a band at a time, reads as well.
TEST_F(LargeSymbol, CopiedAtDotSize100ItReadsFromTheClipboard) {
    Copy();
    auto expectTheSymbol = [&](const TGreyPicture& picture, bool everyPixel) {
        ASSERT_EQ(picture.Width, 7850);
        ASSERT_EQ(picture.Height, 7850);
        EXPECT_EQ(picture.SourceWidth, 15700);
        int64_t wrong = 0;
        for (int32_t y = everyPixel ? 0 : 25; y < picture.Height; y += everyPixel ? 1 : 50)
            for (int32_t x = everyPixel ? 0 : 25; x < picture.Width; x += everyPixel ? 1 : 50)
                wrong += picture.At(x, y) != (large.IsDark(y / 50, x / 50) ? 0 : 255);
        EXPECT_EQ(wrong, 0);
        // Read at 5 pixels a module, which takes the reader a moment, not seconds.
        TGreyPicture smaller = BlankPicture(785, 785);
        for (int32_t y = 0; y < smaller.Height; ++y)
            for (int32_t x = 0; x < smaller.Width; ++x)
                smaller.Pixels[size_t(y) * 785 + x] = picture.At(x * 10 + 5, y * 10 + 5);
        EXPECT_EQ(Payloads(smaller), std::vector<std::string>{Utf16ToUtf8(text)});
    };
    std::vector<std::u16string> skipped;
    std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, u"the clipboard's bitmap");
    expectTheSymbol(found[0].Picture, true);

    HENHMETAFILE metafile = nullptr;
    {
        const TOpenClipboard clipboard(nullptr);
        ASSERT_TRUE(clipboard.IsOpen());
        metafile =
            CopyEnhMetaFileW(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)), nullptr);
    }
    ASSERT_NE(metafile, nullptr);
    PlaceAlone(CF_ENHMETAFILE, metafile);
    found = ClipboardPictures(nullptr, skipped);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Where, u"the clipboard's metafile");
    expectTheSymbol(found[0].Picture, false);
}

// The process's address space held back: every free region of at least smallest bytes is
// reserved (never committed), but for a hole of hole bytes at the start of the smallest region
// that holds one; released again at the end.
class TAddressSpaceTaken {
public:
    TAddressSpaceTaken(size_t smallest, size_t hole = 0) {
        for (size_t size = size_t{1} << 30; size >= smallest; size /= 2)
            while (void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
                blocks_.push_back(block);
        if (hole == 0) return;
        size_t best = SIZE_MAX, at = 0;
        for (size_t i = 0; i < blocks_.size(); ++i) {
            MEMORY_BASIC_INFORMATION region{};
            VirtualQuery(blocks_[i], &region, sizeof region);
            if (region.RegionSize > hole && region.RegionSize < best) {
                best = region.RegionSize;
                at = i;
            }
        }
        if (best == SIZE_MAX) return;
        char* base = static_cast<char*>(blocks_[at]);
        VirtualFree(base, 0, MEM_RELEASE);
        blocks_[at] = VirtualAlloc(base + hole, best - hole, MEM_RESERVE, PAGE_NOACCESS);
        holeLeft_ = blocks_[at] != nullptr;
    }
    ~TAddressSpaceTaken() {
        for (void* block : blocks_)
            if (block) VirtualFree(block, 0, MEM_RELEASE);
    }
    bool HoleLeft() const { return holeLeft_; }

private:
    std::vector<void*> blocks_;
    bool holeLeft_ = false;
};

// A 32-bit process with its memory used up (as an editor's may be) says so with the size of
// the picture copied or saved, not that of the reduced one, whether there is no room for the
// reduced picture (nor for WIC's decoder) or only none for the reader's working copy (zbar's
// thresholder would write through the null pointer it got): never "not a picture", never a crash.
TEST_F(LargeSymbol, OutOfMemoryNamesThePicturesOwnSize) {
    if (sizeof(void*) == 8) GTEST_SKIP() << "a 64-bit process's address space is not used up";
    Copy();
    SaveQRCodeAsPng(Name("large.png"), TGeneratorGrid(large),
                    {{100, clWhite, clBlack, 0}, qdmBitmap});
    const std::string says = "Not enough memory to read the picture: 15700 x 15700 pixels";
    std::vector<std::u16string> skipped;
    {
        const TAddressSpaceTaken taken(size_t{1} << 20);
        try {
            ClipboardPictures(nullptr, skipped);
            ADD_FAILURE() << "read with no room left";
        } catch (const EOutOfMemoryReading& e) {
            EXPECT_EQ(Utf16ToUtf8(e.Message()), says);
        }
        // The file through WIC, whose decoder runs out first.
        try {
            ReadPictureFromFile(Name("large.png"));
            ADD_FAILURE() << "read the file with no room left";
        } catch (const EOutOfMemoryReading& e) {
            EXPECT_EQ(Utf16ToUtf8(e.Message()), says);
        }
    }
    {
        // Room for the reduced picture (62 MB) alone.
        const TAddressSpaceTaken taken(size_t{32} << 20, size_t{64} << 20);
        ASSERT_TRUE(taken.HoleLeft());
        const std::vector<TFoundPicture> found = ClipboardPictures(nullptr, skipped);
        ASSERT_EQ(found.size(), 1u);
        try {
            ReadFoundPicture(found[0]);
            ADD_FAILURE() << "read with no room for the reader";
        } catch (const EOutOfMemoryReading& e) {
            EXPECT_EQ(Utf16ToUtf8(e.Message()), says);
        }
    }
    EXPECT_TRUE(skipped.empty());
}

// A top-level window that paints the symbol at 5 pixels a module.
LRESULT CALLBACK PaintSymbol(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, w, l);
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it Windows would keep asking for a
    // repaint.
    HDC dc = BeginPaint(window, &paint);
    // The pointer must be stored in the window before its first WM_PAINT; the test does so before
    // it dispatches messages.
    const auto* generator =
        reinterpret_cast<const TQRCodeGenerator*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const TBrushHandle black(CreateSolidBrush(0)), white(CreateSolidBrush(0xFFFFFF));
    for (int32_t r = 0; r < generator->Rows(); ++r)
        for (int32_t c = 0; c < generator->Columns(); ++c) {
            // FillRect leaves out the right and bottom edges, so neighbouring cells meet without
            // overlap: row 1, column 2 covers x 10 to 14 and y 5 to 9.
            const RECT cell{c * 5, r * 5, c * 5 + 5, r * 5 + 5};
            FillRect(dc, &cell, generator->IsDark(r, c) ? black.get() : white.get());
        }
    EndPaint(window, &paint);
    return 0;
}

TEST_F(PictureSources, TheScreenShowsWhatIsOnIt) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PaintSymbol;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PixelgramScreenSymbol";
    RegisterClassW(&windowClass);
    const int32_t side = generator.Columns() * 5;
    // A popup without a border has a client area as large as the window, so the symbol fills it
    // exactly; topmost keeps it above ordinary windows.
    const TWindowHandle window(CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"",
                                               WS_POPUP | WS_VISIBLE, 120, 80, side, side, nullptr,
                                               nullptr, windowClass.hInstance, nullptr));
    ASSERT_TRUE(window);
    SetWindowLongPtrW(window.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&generator));
    InvalidateRect(window.get(), nullptr, TRUE);
    // Let it paint, on a loaded machine too.
    std::vector<std::string> read;
    // Stops at the first correct reading, and otherwise waits at least a second in all (20 times
    // 50 ms).
    for (int attempt = 0; attempt < 20 && read != expected; ++attempt) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        // Sends any pending WM_PAINT straight to the window procedure instead of waiting for the
        // queue to empty.
        UpdateWindow(window.get());
        Sleep(50);
        const TFoundPicture screen = ScreenPicture();
        EXPECT_NE(screen.Where.find(u"the screen"), std::u16string::npos);
        // The whole screen is read, so another readable symbol showing anywhere would also spoil
        // the match.
        read = Payloads(screen.Picture);
    }
    EXPECT_EQ(read, expected);
}

}  // namespace
