// Writes any small picture, stored top-down or bottom-up, as a BMP and a JPEG file under a
// name that may hold any character but the path separator (U+0000 and lone surrogates
// included), in a folder of its own. A save either leaves exactly the named file, which
// reads back as the picture, or raises the writers' error and leaves nothing behind; a
// second save of the same name replaces the file.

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

#include "BmpFile.h"
#include "FuzzInput.h"
#include "JpegFile.h"
#include "ReplacingFile.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string name = (fs::temp_directory_path() / "pixelgram-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
        std::atexit([] { fs::remove_all(Folder()); });
        return fs::path(name);
    }();
    return folder;
}

std::vector<fs::path> Entries() {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(Folder())) entries.push_back(entry.path());
    return entries;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Mostly letters and dots, sometimes U+0000, a lone surrogate or any code but "/".
std::u16string Leaf(FuzzedDataProvider& in) {
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 40);
    std::u16string leaf;
    while (leaf.size() < length && in.remaining_bytes() > 0) {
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
        leaf += c == u'/' ? u'_' : c;
    }
    return leaf;
}

// Whether the name holds a character that no file name can: U+0000 or a surrogate without
// its partner.
bool Unnameable(const std::u16string& name) {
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

struct TPicture {
    int32_t Width, Height;
    std::vector<uint8_t> Bytes;  // top-down rows of blue, green, red, unused
    bool BottomUp;

    explicit TPicture(FuzzedDataProvider& in)
        : Width(in.ConsumeIntegralInRange<int32_t>(1, 64)),
          Height(in.ConsumeIntegralInRange<int32_t>(1, 64)),
          Bytes(static_cast<size_t>(Width * Height * 4)),
          BottomUp(in.ConsumeBool()) {
        const std::vector<uint8_t> given = in.ConsumeBytes<uint8_t>(Bytes.size());
        std::copy(given.begin(), given.end(), Bytes.begin());
    }
    const uint8_t* At(int32_t x, int32_t y) const {
        return &Bytes[static_cast<size_t>((y * Width + x) * 4)];
    }
    // The same pixels as the writers take them, also stored bottom-up.
    TPixelView View() {
        if (!BottomUp) return {Width, Height, Bytes.data(), Width * 4};
        storage_.assign(Bytes.size(), 0);
        for (int32_t y = 0; y < Height; ++y)
            std::copy_n(At(0, y), Width * 4,
                        &storage_[static_cast<size_t>((Height - 1 - y) * Width * 4)]);
        return {Width, Height, &storage_[static_cast<size_t>((Height - 1) * Width * 4)],
                -Width * 4};
    }
    bool Flat() const {
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x)
                if (!std::equal(At(x, y), At(x, y) + 3, At(0, 0))) return false;
        return true;
    }

private:
    std::vector<uint8_t> storage_;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<size_t>(i)];
    return value;
}

void CheckBmp(const std::vector<uint8_t>& file, const TPicture& picture) {
    const size_t stride = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
    FUZZ_CHECK(file.size() == 54 + stride * static_cast<size_t>(picture.Height));
    FUZZ_CHECK(file[0] == 'B' && file[1] == 'M' && Le(file, 2, 4) == file.size());
    FUZZ_CHECK(Le(file, 10, 4) == 54 && Le(file, 14, 4) == 40);
    FUZZ_CHECK(Le(file, 18, 4) == static_cast<uint32_t>(picture.Width));
    FUZZ_CHECK(Le(file, 22, 4) == static_cast<uint32_t>(picture.Height));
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
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    FUZZ_CHECK(jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK);
    FUZZ_CHECK(!cinfo.progressive_mode && cinfo.num_components == 3);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    FUZZ_CHECK(cinfo.output_width == static_cast<JDIMENSION>(picture.Width));
    FUZZ_CHECK(cinfo.output_height == static_cast<JDIMENSION>(picture.Height));
    std::vector<JSAMPLE> row(cinfo.output_width * 3);
    const bool flat = picture.Flat();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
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

using TWriter = void (*)(const std::u16string&, const TPixelView&);
void WriteJpeg(const std::u16string& name, const TPixelView& pixels) { SaveJpegFile(name, pixels); }

// Saves twice; returns whether the file was written.
bool Save(TWriter write, const std::u16string& name, TPicture& picture,
          void (*check)(const std::vector<uint8_t>&, const TPicture&)) {
    for (int time = 0; time < 2; ++time) {
        try {
            write(name, picture.View());
        } catch (const EFileWriteError&) {
            FUZZ_CHECK(Entries().empty());
            return false;
        }
        const std::vector<fs::path> entries = Entries();
        FUZZ_CHECK(entries.size() == 1 && entries[0] == fs::path(name));
        check(ReadFile(entries[0]), picture);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::u16string leaf = Leaf(in);
    const bool jpeg = in.ConsumeBool();
    TPicture picture(in);
    const std::u16string name = Folder().u16string() + u"/" + leaf;

    const bool written = jpeg ? Save(WriteJpeg, name, picture, CheckJpeg)
                              : Save(SaveBmpFile, name, picture, CheckBmp);
    if (Unnameable(leaf)) FUZZ_CHECK(!written);
    for (const fs::path& entry : Entries()) fs::remove_all(entry);
    return 0;
}
