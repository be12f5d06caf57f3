#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <exception>

#include "ReplacingFile.h"

namespace {

constexpr size_t kMaxPaletteColors = 256;

// The palette of the picture, in order of first use (the background comes first), and each
// shape's entry in it.
struct TPalette {
    std::vector<TColor> Colors;
    std::vector<uint8_t> EntryOfShape;
    int BitDepth = 1;
};

TPalette PaletteOf(const TSymbolShapes& picture, const std::u16string& what) {
    TPalette palette;
    for (const TShape& shape : picture.Shapes) {
        auto found = std::find(palette.Colors.begin(), palette.Colors.end(), shape.Color);
        if (found == palette.Colors.end()) {
            if (palette.Colors.size() == kMaxPaletteColors)
                throw EFileWriteError(what + u": more than 256 colours.");
            palette.Colors.push_back(shape.Color);
            found = palette.Colors.end() - 1;
        }
        palette.EntryOfShape.push_back(static_cast<uint8_t>(found - palette.Colors.begin()));
    }
    if (palette.Colors.empty()) palette.Colors.push_back(clWhite);
    while ((size_t{1} << palette.BitDepth) < palette.Colors.size()) palette.BitDepth *= 2;
    return palette;
}

// Produces the picture's rows from the top, packed at the palette's bit depth. Consecutive
// rows crossed by the same shapes are the same row, so a row is only painted again where a
// shape starts or ends. Holds one row of palette entries and one packed row.
class TRowPainter {
public:
    TRowPainter(const TSymbolShapes& picture, const TPalette& palette)
        : picture_(picture),
          palette_(palette),
          byTop_(picture.Shapes.size()),
          entries_(static_cast<size_t>(picture.Width)),
          packed_((static_cast<size_t>(picture.Width) * static_cast<size_t>(palette.BitDepth) + 7) /
                  8) {
        for (size_t i = 0; i < byTop_.size(); ++i) byTop_[i] = i;
        std::stable_sort(byTop_.begin(), byTop_.end(), [&](size_t a, size_t b) {
            return picture.Shapes[a].Rect.Top < picture.Shapes[b].Rect.Top;
        });
        active_.reserve(byTop_.size());
    }

    // The packed row y; rows are asked for in order from 0.
    const uint8_t* Row(int32_t y) {
        if (y >= nextChange_) Repaint(y);
        return packed_.data();
    }

private:
    void Repaint(int32_t y) {
        const auto& shapes = picture_.Shapes;
        std::erase_if(active_, [&](size_t i) { return shapes[i].Rect.Bottom <= y; });
        for (; next_ < byTop_.size() && shapes[byTop_[next_]].Rect.Top <= y; ++next_)
            if (shapes[byTop_[next_]].Rect.Bottom > y) active_.push_back(byTop_[next_]);
        std::sort(active_.begin(), active_.end());  // drawing order: later shapes cover earlier

        nextChange_ = next_ < byTop_.size() ? shapes[byTop_[next_]].Rect.Top : INT32_MAX;
        std::fill(entries_.begin(), entries_.end(), uint8_t{0});
        for (size_t i : active_) {
            const TRect& r = shapes[i].Rect;
            nextChange_ = std::min(nextChange_, r.Bottom);
            const int32_t left = std::clamp(r.Left, 0, picture_.Width);
            const int32_t right = std::clamp(r.Right, 0, picture_.Width);
            if (left < right)
                std::fill(entries_.begin() + left, entries_.begin() + right,
                          palette_.EntryOfShape[i]);
        }
        Pack();
    }

    // Most significant bits first, as PNG stores pixels of less than a byte.
    void Pack() {
        const int depth = palette_.BitDepth;
        if (depth == 8) {
            std::copy(entries_.begin(), entries_.end(), packed_.begin());
            return;
        }
        std::fill(packed_.begin(), packed_.end(), uint8_t{0});
        const int perByte = 8 / depth;
        for (size_t x = 0; x < entries_.size(); ++x) {
            const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
            packed_[x / perByte] |= static_cast<uint8_t>(entries_[x] << shift);
        }
    }

    const TSymbolShapes& picture_;
    const TPalette& palette_;
    std::vector<size_t> byTop_;   // shape indices by their top edge
    size_t next_ = 0;             // the first of byTop_ not yet reached
    std::vector<size_t> active_;  // the shapes crossing the current row
    int32_t nextChange_ = 0;      // the first row that differs from the current one
    std::vector<uint8_t> entries_;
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
