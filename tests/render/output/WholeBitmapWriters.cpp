// The BMP and JPEG writers as they were when files were written from a whole bitmap, kept
// as the reference that the writers working row by row from the symbol match byte for byte.

#include "WholeBitmapWriters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ReplacingFile.h"

// jpeglib.h expects size_t and FILE to be declared already.
#include <jerror.h>
#include <jpeglib.h>

namespace whole_bitmap {

namespace bmp {

namespace {

constexpr uint32_t kHeadersSize = 14 + 40;  // file header + BITMAPINFOHEADER
constexpr size_t kBatchBytes = 1 << 20;     // rows are converted and written about 1 MiB at a time

template <size_t N>
void Put(std::array<uint8_t, N>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Drops the unused fourth byte of every pixel. On little-endian machines four pixels (16
// bytes) become 12 bytes through two 8-byte loads, a few shifts and two stores; the rest of
// the row, and every row elsewhere, byte by byte. The row's padding is never touched.
void PackRow(const uint8_t* src, uint8_t* dst, int32_t width) {
    int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
            const uint64_t a = Load64(src), b = Load64(src + 8);  // pixels 0, 1 and 2, 3
            const uint64_t low = (a & 0xFFFFFF) | ((a >> 8) & 0xFFFFFF000000) | (b << 48);
            const auto high = static_cast<uint32_t>(((b >> 16) & 0xFF) | ((b >> 24) & 0xFFFFFF00));
            std::memcpy(dst, &low, 8);
            std::memcpy(dst + 8, &high, 4);
        }
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

}  // namespace

void SaveBmp(const std::u16string& fileName, const TPixelView& pixels) {
    const uint64_t rowBytes = (static_cast<uint64_t>(pixels.Width) * 3 + 3) & ~uint64_t{3};
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(pixels.Height);
    if (pixels.Width <= 0 || pixels.Height <= 0 || kHeadersSize + imageBytes > 0xFFFFFFFFu) {
        throw EFileWriteError(u"The picture is too large for a BMP file \"" + fileName +
                              u"\" (a BMP file holds at most 4 GiB).");
    }

    std::array<uint8_t, kHeadersSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put(header, 2, static_cast<uint32_t>(kHeadersSize + imageBytes), 4);
    Put(header, 10, kHeadersSize, 4);  // offset of the pixels
    Put(header, 14, 40, 4);            // BITMAPINFOHEADER
    Put(header, 18, static_cast<uint32_t>(pixels.Width), 4);
    Put(header, 22, static_cast<uint32_t>(pixels.Height), 4);  // positive: bottom-up
    Put(header, 26, 1, 2);                                     // planes
    Put(header, 28, 24, 2);                                    // bits per pixel
    Put(header, 30, 0, 4);                                     // BI_RGB
    Put(header, 34, static_cast<uint32_t>(imageBytes), 4);
    Put(header, 38, 3780, 4);  // 96 dpi in pixels per metre
    Put(header, 42, 3780, 4);

    TReplacingFile file(fileName);
    file.Write(header.data(), header.size());

    const size_t rowsPerBatch = std::max<size_t>(1, kBatchBytes / rowBytes);
    std::vector<uint8_t> batch(rowsPerBatch * rowBytes, 0);
    int32_t y = pixels.Height - 1;  // BMP rows run from the bottom up
    while (y >= 0) {
        size_t filled = 0;
        for (; filled < rowsPerBatch && y >= 0; ++filled, --y) {
            PackRow(pixels.Row(y), batch.data() + filled * rowBytes, pixels.Width);
        }
        file.Write(batch.data(), filled * rowBytes);
    }
    file.Commit();
}

}  // namespace bmp

namespace jpeg {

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

// Returns false with errors.Message set when libjpeg gave up.
bool Encode(jpeg_compress_struct& cinfo, TErrorManager& errors, TDestination& dest,
            const TPixelView& pixels, int quality) {
    cinfo.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = OnError;
    if (setjmp(errors.Return)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.Public;
    cinfo.image_width = static_cast<JDIMENSION>(pixels.Width);
    cinfo.image_height = static_cast<JDIMENSION>(pixels.Height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.Row(static_cast<int32_t>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

void SaveJpeg(const std::u16string& fileName, const TPixelView& pixels, int quality) {
    if (pixels.Width <= 0 || pixels.Height <= 0 || pixels.Width > JPEG_MAX_DIMENSION ||
        pixels.Height > JPEG_MAX_DIMENSION) {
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

    if (!Encode(cinfo, errors, dest, pixels, quality)) {
        if (!writeError.empty()) throw EFileWriteError(writeError);
        std::u16string reason;
        for (const char* p = errors.Message; *p; ++p) reason += static_cast<char16_t>(*p & 0x7F);
        throw EFileWriteError(u"Cannot write the JPEG file \"" + fileName + u"\": " + reason +
                              u".");
    }
    file.Commit();
}

}  // namespace jpeg

void SaveBmp(const std::u16string& fileName, const TPixelView& pixels) {
    bmp::SaveBmp(fileName, pixels);
}

void SaveJpeg(const std::u16string& fileName, const TPixelView& pixels, int quality) {
    jpeg::SaveJpeg(fileName, pixels, quality);
}

}  // namespace whole_bitmap
