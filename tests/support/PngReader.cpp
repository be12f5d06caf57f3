/*
 * Decodes a PNG held in memory into its header fields, palette, physical resolution and pixels.
 * ReadPng checks the signature, owns the libpng structures and the row buffer, and packs the
 * result; Read does the libpng calls in between, drawing its input through ReadData. An error
 * inside libpng jumps back into Read, which returns false, and ReadPng then frees the structures
 * and returns nothing.
 */
#include "PngReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

// Read position in the caller's string; At never passes its size.
struct TSource {
    const std::string* Bytes;
    size_t At = 0;
};

void ReadData(png_structp png, png_bytep out, size_t size) {
    auto* source = static_cast<TSource*>(png_get_io_ptr(png));
    // Subtracting keeps the comparison from overflowing. png_error does not return, so the copy
    // below is never reached with too few bytes.
    if (source->Bytes->size() - source->At < size) png_error(png, "truncated");
    std::memcpy(out, source->Bytes->data() + source->At, size);
    source->At += size;
}

// Only plain data between setjmp and libpng's jump back.
bool Read(png_structp png, png_infop info, TSource& source, TPngImage& image,
          std::vector<uint8_t>& rgb) {
    // Must come before the calls that can fail. The vectors belong to the caller, so the jump
    // skips no destructor of theirs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadData);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(png, info, &width, &height, &image.BitDepth, &image.ColorType, nullptr, nullptr,
                 nullptr);
    image.Width = static_cast<int32_t>(width);
    image.Height = static_cast<int32_t>(height);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        for (int i = 0; i < entries; ++i)
            image.Palette.push_back(uint32_t{palette[i].red} << 16 |
                                    uint32_t{palette[i].green} << 8 | palette[i].blue);
    }
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
        image.HasPhys = true;
        image.PixelsPerMetreX = x;
        image.PixelsPerMetreY = y;
        image.PhysUnit = unit;
    }
    // Every pixel as 8-bit RGB, whatever was stored.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Applies the conversions to info; the row size read next depends on it.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Three bytes per pixel are expected by now: a width of 10 gives 30.
    if (rowBytes != size_t{width} * 3) return false;
    rgb.resize(rowBytes * height);
    for (png_uint_32 row = 0; row < height; ++row)
        png_read_row(png, rgb.data() + row * rowBytes, nullptr);
    // Reads on to the end chunk, so a file cut off after its pixels fails too.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<TPngImage> ReadPng(const std::string& bytes) {
    // The length is tested first because the comparison reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8))
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    TSource source{&bytes};
    TPngImage image;
    std::vector<uint8_t> rgb;
    const bool read = info && Read(png, info, source, image, rgb);
    // Runs after success and failure alike, and accepts null pointers.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return std::nullopt;
    // Bytes FF, 80, 00 become 0x00FF8000.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        image.Pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return image;
}
