#include "BmpFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ReplacingFile.h"
#include "SymbolRows.h"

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

// The headers, then the rows from the bottom one up; fillRow(y, out) writes the width × 3 bytes
// of row y (counted from the top), blue, green, red. The rows' padding stays zero.
void WriteBmp(const std::u16string& fileName, int32_t width, int32_t height,
              const std::function<void(int32_t, uint8_t*)>& fillRow) {
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
    if (width <= 0 || height <= 0 || kHeadersSize + imageBytes > 0xFFFFFFFFu) {
        throw EFileWriteError(u"The picture is too large for a BMP file \"" + fileName +
                              u"\" (a BMP file holds at most 4 GiB).");
    }

    std::array<uint8_t, kHeadersSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put(header, 2, static_cast<uint32_t>(kHeadersSize + imageBytes), 4);
    Put(header, 10, kHeadersSize, 4);  // offset of the pixels
    Put(header, 14, 40, 4);            // BITMAPINFOHEADER
    Put(header, 18, static_cast<uint32_t>(width), 4);
    Put(header, 22, static_cast<uint32_t>(height), 4);  // positive: bottom-up
    Put(header, 26, 1, 2);                              // planes
    Put(header, 28, 24, 2);                             // bits per pixel
    Put(header, 30, 0, 4);                              // BI_RGB
    Put(header, 34, static_cast<uint32_t>(imageBytes), 4);
    Put(header, 38, 3780, 4);  // 96 dpi in pixels per metre
    Put(header, 42, 3780, 4);

    TReplacingFile file(fileName);
    file.Write(header.data(), header.size());

    const size_t rowsPerBatch = std::max<size_t>(1, kBatchBytes / rowBytes);
    std::vector<uint8_t> batch(rowsPerBatch * rowBytes, 0);
    int32_t y = height - 1;  // BMP rows run from the bottom up
    while (y >= 0) {
        size_t filled = 0;
        for (; filled < rowsPerBatch && y >= 0; ++filled, --y)
            fillRow(y, batch.data() + filled * rowBytes);
        file.Write(batch.data(), filled * rowBytes);
    }
    file.Commit();
}

}  // namespace

void SaveBmpFile(const std::u16string& fileName, const TPixelView& pixels) {
    WriteBmp(fileName, pixels.Width, pixels.Height,
             [&](int32_t y, uint8_t* out) { PackRow(pixels.Row(y), out, pixels.Width); });
}

void SaveBmpFile(const std::u16string& fileName, const TModuleGrid& grid,
                 const TSymbolStyle& style) {
    // Drawn upside down, the rows come in the order the file stores them.
    const TSymbolShapes picture = UpsideDown(DrawSymbolShapes(grid, style));
    const TPalette palette = PaletteOf(picture, u"Cannot write the BMP file \"" + fileName + u"\"");
    TSymbolRows rows(picture, palette);
    std::vector<uint8_t> row(static_cast<size_t>(std::max(picture.Width, 0)) * 3);
    WriteBmp(fileName, picture.Width, picture.Height, [&](int32_t y, uint8_t* out) {
        if (rows.MoveTo(picture.Height - 1 - y))
            ExpandEntries(rows.Entries(), palette, 3, row.data());
        std::memcpy(out, row.data(), row.size());
    });
}
