// PNG through libpng: every colour type, bit depth and interlacing, a row or an interlaced
// pass's row at a time.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "GreyPasses.h"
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

// The header: the size, and libpng set up to deliver 8-bit blue, green, red and alpha, which
// become grey the way every other source's colours do. Only plain data between setjmp and
// libpng's jump back.
TStep ReadHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height,
                 bool& interlaced) {
    if (setjmp(png_jmpbuf(png))) return TStep::NotAPicture;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (!WithinDecodeLimit(width, height)) return TStep::TooLarge;
    // An interlaced picture's passes come as they are stored, each a smaller picture of its own
    // (libpng does not put them together, which would need the whole picture at once).
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t{width} * 4 ? TStep::Read : TStep::NotAPicture;
}

bool ReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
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
    if (!info) throw EOutOfMemoryReading(0, 0);

    TSource source{bytes};
    png_set_read_fn(png, &source, ReadData);
    png_uint_32 width = 0, height = 0;
    bool interlaced = false;
    switch (ReadHeader(png, info, width, height, interlaced)) {
        case TStep::NotAPicture:
            throw ENotAPicture(u"A damaged PNG picture");
        case TStep::TooLarge:
            throw EPictureTooLargeToRead(width, height);
        case TStep::Read:
            break;
    }
    std::vector<uint8_t> row;
    try {
        row.resize(size_t{width} * 4);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
    if (!interlaced) {
        TGreyRows grey(width, height);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (!ReadRow(png, row.data())) throw ENotAPicture(u"A damaged PNG picture");
            grey.AddBgra(row.data(), true);
        }
        return grey.Finish();
    }
    // Adam7: seven passes, each a grid of pixels a fixed step apart; libpng skips the empty
    // ones, and so does this.
    TGreyPasses grey(width, height);
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0) continue;
        for (png_uint_32 i = 0; i < rows; ++i) {
            if (!ReadRow(png, row.data())) throw ENotAPicture(u"A damaged PNG picture");
            grey.AddBgra(row.data(), columns, PNG_PASS_START_COL(pass),
                         PNG_ROW_FROM_PASS_ROW(i, pass),
                         png_uint_32{1} << PNG_PASS_COL_SHIFT(pass));
        }
    }
    return grey.Finish();
}
