#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>

#include "ReplacingFile.h"
#include "SymbolRows.h"

namespace {

// Produces the picture's rows from the top, packed at the palette's bit depth; a row is only
// packed again where it changes.
class TRowPainter {
public:
    TRowPainter(const TSymbolShapes& picture, const TPalette& palette)
        : rows_(picture, palette),
          depth_(palette.BitDepth),
          packed_((static_cast<size_t>(picture.Width) * static_cast<size_t>(palette.BitDepth) + 7) /
                  8) {}

    // The packed row y; rows are asked for in order from 0.
    const uint8_t* Row(int32_t y) {
        if (rows_.MoveTo(y)) PackEntries(rows_.Entries(), depth_, packed_.data());
        return packed_.data();
    }

private:
    TSymbolRows rows_;
    int depth_;
    std::vector<uint8_t> packed_;
};

// What libpng's callbacks share with the encoder. libpng reports errors by calling OnError,
// which must not return: it jumps back to Encode. Only plain data lives between the setjmp
// and the jump, so nothing is skipped.
// The sink's own error is kept to be raised again once libpng has let go.
struct TPngState {
    const TByteSink* Sink = nullptr;
    std::exception_ptr SinkError;
    char Message[200] = {};
};

bool Deliver(TPngState& state, const void* data, size_t size) noexcept {
    try {
        (*state.Sink)(data, size);
        return true;
    } catch (...) {
        state.SinkError = std::current_exception();
        return false;
    }
}

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<TPngState*>(png_get_error_ptr(png));
    std::strncpy(state->Message, message ? message : "unknown error", sizeof state->Message - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, size_t size) {
    auto* state = static_cast<TPngState*>(png_get_io_ptr(png));
    if (!Deliver(*state, data, size)) png_error(png, "the bytes could not be written");
}

void FlushData(png_structp) {}

// Returns false when libpng gave up; the state says why.
bool Encode(png_structp png, png_infop info, const TSymbolShapes& picture, const TPalette& palette,
            const png_color* colors, int32_t pixelsPerInch, TRowPainter& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
                 static_cast<png_uint_32>(picture.Height), palette.BitDepth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors, static_cast<int>(palette.Colors.size()));
    const auto perMetre =
        static_cast<png_uint_32>(std::lround(std::max(pixelsPerInch, 1) / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_set_compression_buffer_size(png, 1 << 16);
    png_write_info(png, info);
    for (int32_t y = 0; y < picture.Height; ++y)
        png_write_row(png, const_cast<png_bytep>(rows.Row(y)));
    png_write_end(png, nullptr);
    return true;
}

// libpng's write and info structures, released together.
class TPngWriter {
public:
    explicit TPngWriter(TPngState& state)
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning)),
          info_(png_ ? png_create_info_struct(png_) : nullptr) {}
    ~TPngWriter() { png_destroy_write_struct(&png_, &info_); }
    TPngWriter(const TPngWriter&) = delete;
    TPngWriter& operator=(const TPngWriter&) = delete;
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

std::u16string Ascii(const char* text) {
    std::u16string out;
    for (const char* p = text; *p; ++p) out += static_cast<char16_t>(*p & 0x7F);
    return out;
}

}  // namespace

void WritePng(const TSymbolShapes& picture, int32_t pixelsPerInch, const TByteSink& sink) {
    const std::u16string what = u"Cannot write the PNG picture";
    if (picture.Width <= 0 || picture.Height <= 0)
        throw EFileWriteError(what + u": it has no pixels.");
    const TPalette palette = PaletteOf(picture, what);
    std::vector<png_color> colors;
    for (TColor c : palette.Colors)
        colors.push_back({static_cast<png_byte>(c & 0xFF), static_cast<png_byte>(c >> 8 & 0xFF),
                          static_cast<png_byte>(c >> 16 & 0xFF)});
    TRowPainter rows(picture, palette);

    TPngState state;
    state.Sink = &sink;
    const TPngWriter writer(state);
    if (!writer.Png() || !writer.Info()) throw EFileWriteError(what + u": out of memory.");
    png_set_write_fn(writer.Png(), &state, WriteData, FlushData);
    if (!Encode(writer.Png(), writer.Info(), picture, palette, colors.data(), pixelsPerInch,
                rows)) {
        if (state.SinkError) std::rethrow_exception(state.SinkError);
        throw EFileWriteError(what + u": " + Ascii(state.Message) + u".");
    }
}

void SavePngFile(const std::u16string& fileName, const TModuleGrid& grid, const TSymbolStyle& style,
                 int32_t pixelsPerInch) {
    const TSymbolShapes picture = DrawSymbolShapes(grid, style);
    TReplacingFile file(fileName);
    WritePng(picture, pixelsPerInch,
             [&](const void* data, size_t size) { file.Write(data, size); });
    file.Commit();
}

std::vector<uint8_t> MakePngBytes(const TModuleGrid& grid, const TSymbolStyle& style,
                                  int32_t pixelsPerInch) {
    std::vector<uint8_t> bytes;
    WritePng(DrawSymbolShapes(grid, style), pixelsPerInch, [&](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    });
    return bytes;
}
