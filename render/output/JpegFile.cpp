#include "JpegFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <vector>

#include "ReplacingFile.h"
#include "SymbolRows.h"

// jpeglib.h expects size_t and FILE to be declared already.
#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr size_t kBufferBytes = 1 << 16;

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// encoding function. Only plain data lives between setjmp and the jump, so nothing is skipped.
struct TErrorManager {
    jpeg_error_mgr Public;
    std::jmp_buf Return;
    char Message[JMSG_LENGTH_MAX];
};

// Hands libjpeg's output to the file in kBufferBytes pieces. A failed write is remembered and
// turned into a libjpeg error so the encoder stops.
struct TDestination {
    jpeg_destination_mgr Public;
    TReplacingFile* File;
    std::vector<JOCTET>* Buffer;
    std::u16string* WriteError;  // the file's own message when a write failed
};

void OnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<TErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->Message);
    std::longjmp(errors->Return, 1);
}

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<TDestination*>(cinfo->dest);
    dest->Public.next_output_byte = dest->Buffer->data();
    dest->Public.free_in_buffer = dest->Buffer->size();
}

bool Flush(TDestination* dest, size_t bytes) {
    try {
        dest->File->Write(dest->Buffer->data(), bytes);
        return true;
    } catch (const Exception& e) {
        *dest->WriteError = e.Message();
        return false;
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<TDestination*>(cinfo->dest);
    if (!Flush(dest, dest->Buffer->size())) ERREXIT(cinfo, JERR_FILE_WRITE);
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<TDestination*>(cinfo->dest);
    const size_t used = dest->Buffer->size() - dest->Public.free_in_buffer;
    if (used > 0 && !Flush(dest, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// The row y, from the top, as 32-bit pixels (blue, green, red, unused); rows are asked for in
// order from 0, and a row stays valid until the next is asked for.
using TRowSource = std::function<const uint8_t*(int32_t y)>;

// Returns false with errors.Message set when libjpeg gave up.
bool Encode(jpeg_compress_struct& cinfo, TErrorManager& errors, TDestination& dest, int32_t width,
            int32_t height, const TRowSource& rows, int quality) {
    cinfo.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = OnError;
    if (setjmp(errors.Return)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.Public;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows(static_cast<int32_t>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void WriteJpeg(const std::u16string& fileName, int32_t width, int32_t height,
               const TRowSource& rows, int quality) {
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        throw EFileWriteError(u"The picture is too large for a JPEG file \"" + fileName +
                              u"\" (at most 65500 pixels a side).");
    }
    TReplacingFile file(fileName);
    std::vector<JOCTET> buffer(kBufferBytes);
    jpeg_compress_struct cinfo{};
    TErrorManager errors{};
    TDestination dest{};
    dest.Public.init_destination = InitDestination;
    dest.Public.empty_output_buffer = EmptyOutputBuffer;
    dest.Public.term_destination = TermDestination;
    dest.File = &file;
    dest.Buffer = &buffer;
    std::u16string writeError;
    dest.WriteError = &writeError;

    if (!Encode(cinfo, errors, dest, width, height, rows, quality)) {
        if (!writeError.empty()) throw EFileWriteError(writeError);
        std::u16string reason;
        for (const char* p = errors.Message; *p; ++p) reason += static_cast<char16_t>(*p & 0x7F);
        throw EFileWriteError(u"Cannot write the JPEG file \"" + fileName + u"\": " + reason +
                              u".");
    }
    file.Commit();
}

}  // namespace

void SaveJpegFile(const std::u16string& fileName, const TPixelView& pixels, int quality) {
    WriteJpeg(
        fileName, pixels.Width, pixels.Height, [&](int32_t y) { return pixels.Row(y); }, quality);
}

void SaveJpegFile(const std::u16string& fileName, const TModuleGrid& grid,
                  const TSymbolStyle& style, int quality) {
    const TSymbolShapes picture = DrawSymbolShapes(grid, style);
    const TPalette palette =
        PaletteOf(picture, u"Cannot write the JPEG file \"" + fileName + u"\"");
    TSymbolRows rows(picture, palette);
    std::vector<uint8_t> row(static_cast<size_t>(std::max(picture.Width, 0)) * 4);
    const auto rowAt = [&](int32_t y) -> const uint8_t* {
        if (rows.MoveTo(y)) ExpandEntries(rows.Entries(), palette, 4, row.data());
        return row.data();
    };
    WriteJpeg(fileName, picture.Width, picture.Height, rowAt, quality);
}
