// JPEG through libjpeg, grey straight from the decoder; CMYK pictures are refused.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "PictureFile.h"

// libjpeg's header needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps back. Only plain
// data lives between setjmp and the jump.
struct TErrors {
    // Must stay the first member: libjpeg keeps a pointer to this part only, and the handlers cast
    // it back to the whole struct.
    jpeg_error_mgr Public;
    std::jmp_buf Return;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrors*>(info->err)->Return, 1); }
// Drops warnings and traces, so data that libjpeg can carry on from after a warning still gives a
// picture.
void OnMessage(j_common_ptr, int) {}

enum class TStep { Read, NotAPicture, TooLarge, Cmyk };

// Reports its outcome as a value and leaves the throwing to DecodeJpeg, so no C++ object with a
// destructor lives in the frames a jump skips.
TStep ReadHeader(jpeg_decompress_struct& jpeg, std::string_view bytes) {
    if (setjmp(reinterpret_cast<TErrors*>(jpeg.err)->Return)) return TStep::NotAPicture;
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    if (jpeg.num_components == 4) return TStep::Cmyk;
    // Checked before decompression starts, which is when libjpeg allocates its working buffers.
    if (jpeg.image_width > kMaxReadSide || jpeg.image_height > kMaxReadSide ||
        uint64_t{jpeg.image_width} * jpeg.image_height > kMaxReadPixels)
        return TStep::TooLarge;
    // Takes effect only when set after the header is read and before decompression starts.
    jpeg.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&jpeg);
    return jpeg.output_components == 1 ? TStep::Read : TStep::NotAPicture;
}

bool ReadRows(jpeg_decompress_struct& jpeg, uint8_t* pixels) {
    // A jump target dies with the function that set it, so the one from ReadHeader cannot serve
    // here.
    if (setjmp(reinterpret_cast<TErrors*>(jpeg.err)->Return)) return false;
    while (jpeg.output_scanline < jpeg.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both moves this row and ends the
        // loop.
        JSAMPROW row = pixels + size_t{jpeg.output_scanline} * jpeg.output_width;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

}  // namespace

TGreyPicture DecodeJpeg(std::string_view bytes) {
    jpeg_decompress_struct jpeg{};
    TErrors errors{};
    jpeg.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = OnError;
    errors.Public.emit_message = OnMessage;
    jpeg_create_decompress(&jpeg);
    // Frees the decoder on return and on every throw below; being declared last, it runs while
    // jpeg and errors still exist.
    struct TRelease {
        jpeg_decompress_struct& Jpeg;
        ~TRelease() { jpeg_destroy_decompress(&Jpeg); }
    } release{jpeg};

    switch (ReadHeader(jpeg, bytes)) {
        case TStep::NotAPicture:
            throw ENotAPicture(u"A damaged JPEG picture");
        case TStep::Cmyk:
            throw ENotAPicture(u"A CMYK JPEG picture, which is not read");
        case TStep::TooLarge:
            throw EPictureTooLargeToRead(jpeg.image_width, jpeg.image_height);
        case TStep::Read:
            break;
    }
    // Allocated outside the functions that call setjmp, so a jump cannot skip the vector's
    // destructor.
    TGreyPicture picture = BlankPicture(jpeg.output_width, jpeg.output_height);
    if (!ReadRows(jpeg, picture.Pixels.data())) throw ENotAPicture(u"A damaged JPEG picture");
    return picture;
}
