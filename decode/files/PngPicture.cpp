// PNG through libpng: every colour type, bit depth and interlacing.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "PictureFile.h"

namespace {

// The undecoded bytes and how far libpng has read them. Bytes is a view, so the caller's buffer
// has to stay in place for the whole decode.
struct TSource {
    std::string_view Bytes;
    size_t At = 0;
};

// libpng's read callback: it must deliver exactly size bytes or not return. At never passes
// Bytes.size(), so the subtraction cannot wrap, whereas At + size could. A short read goes through
// png_error to OnError, and from there to the setjmp in ReadHeader or ReadRows.
void ReadData(png_structp png, png_bytep out, size_t size) {
    auto* source = static_cast<TSource*>(png_get_io_ptr(png));
    if (source->Bytes.size() - source->At < size) png_error(png, "cut short");
    std::memcpy(out, source->Bytes.data() + source->At, size);
    source->At += size;
}

// libpng's own handlers print; these only jump back (errors) or ignore (warnings).
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

enum class TStep { Read, NotAPicture, TooLarge };

// The header: the size, and libpng set up to deliver 8-bit grey and alpha. Only plain data
// between setjmp and libpng's jump back.
TStep ReadHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return TStep::NotAPicture;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Checked before DecodePng allocates anything from these numbers; the 64-bit product cannot
    // overflow.
    if (width > kMaxReadSide || height > kMaxReadSide || uint64_t{width} * height > kMaxReadPixels)
        return TStep::TooLarge;
    // Palette, low-depth grey and transparency entries become full samples, 16-bit samples drop to
    // 8, colour becomes grey, and pictures without alpha get 0xFF after each grey byte. The row
    // length check below confirms the resulting two bytes per pixel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_rgb_to_gray_fixed(png, 1, -1, -1);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to precede png_read_update_info. png_read_image runs the passes itself, so the returned
    // count is not needed.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t{width} * 2 ? TStep::Read : TStep::NotAPicture;
}

// Sets its own jump target, because the one from ReadHeader died when that function returned. The
// vectors live in DecodePng, so a jump skips no destructor.
bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

}  // namespace

TGreyPicture DecodePng(std::string_view bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct TRelease {
        png_structp& Png;
        png_infop& Info;
        ~TRelease() { png_destroy_read_struct(&Png, &Info, nullptr); }
    } release{png, info};
    if (!info) throw EPictureTooLargeToRead(0, 0);

    TSource source{bytes};
    png_set_read_fn(png, &source, ReadData);
    png_uint_32 width = 0, height = 0;
    switch (ReadHeader(png, info, width, height)) {
        case TStep::NotAPicture:
            throw ENotAPicture(u"A damaged PNG picture");
        case TStep::TooLarge:
            throw EPictureTooLargeToRead(width, height);
        case TStep::Read:
            break;
    }
    std::vector<uint8_t> greyAlpha(size_t{width} * height * 2);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = greyAlpha.data() + size_t{y} * width * 2;
    if (!ReadRows(png, rows.data())) throw ENotAPicture(u"A damaged PNG picture");

    TGreyPicture picture = BlankPicture(width, height);
    for (size_t i = 0; i < picture.Pixels.size(); ++i) {
        const unsigned grey = greyAlpha[2 * i], alpha = greyAlpha[2 * i + 1];
        // Blends onto white, rounding to nearest: grey 100 at alpha 128 gives (12800 + 32385 +
        // 127) / 255 = 177. Alpha 0 gives 255, alpha 255 the grey unchanged.
        picture.Pixels[i] = static_cast<uint8_t>((grey * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    return picture;
}
