#include "GdiPictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "PictureSources.h"
#include "WinGuards.h"

namespace {

// The negative height makes row 0 the top one. At 32 bits a row needs no padding, so callers can
// use width * 4 as the stride.
BITMAPINFO TopDown32(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A top-down 32-bit DIB section of that size, white, with its pixels.
struct TCanvasBitmap {
    // Owns the memory Pixels points into, so Pixels is valid only as long as this handle.
    TBitmapHandle Handle;
    uint8_t* Pixels = nullptr;
};
TCanvasBitmap WhiteCanvas(HDC compatible, int32_t width, int32_t height) {
    const BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    TCanvasBitmap canvas{
        TBitmapHandle(CreateDIBSection(compatible, &info, DIB_RGB_COLORS, &bits, nullptr, 0)),
        nullptr};
    if (!canvas.Handle || !bits) throw EOutOfMemoryReading(width, height);
    canvas.Pixels = static_cast<uint8_t*>(bits);
    std::fill_n(canvas.Pixels, size_t(width) * size_t(height) * 4, uint8_t{255});
    return canvas;
}

// Rows at a time where a picture is taken in bands.
constexpr int32_t kBand = 256;

// A picture that GDI draws onto white, band rows at a time (at most), averaged down as they
// come beyond the read limit, so that it is never held whole. draw(dc, top, rows) paints rows
// from row top of the picture onto dc, at its top.
template <class TDraw>
TGreyPicture GreyOfDrawing(HDC compatible, int64_t width, int64_t height, int64_t band,
                           TDraw draw) {
    if (width <= 0 || height <= 0) throw EPictureSourceError(u"The picture is empty");
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    band = std::min(band, height);
    TGreyRows grey(width, height);
    const TCanvasBitmap canvas = WhiteCanvas(compatible, int32_t(width), int32_t(band));
    for (int64_t top = 0; top < height; top += band) {
        const auto rows = static_cast<int32_t>(std::min(band, height - top));
        if (top > 0) std::fill_n(canvas.Pixels, size_t(width) * size_t(band) * 4, uint8_t{255});
        {
            const TBitmapDC target(canvas.Handle.get());
            draw(target.Handle(), int32_t(top), rows);
        }
        for (int32_t y = 0; y < rows; ++y)
            grey.AddBgra(canvas.Pixels + size_t(y) * size_t(width) * 4, false);
    }
    return grey.Finish();
}

// Drawn at once within the read limit (a metafile is played once), else in bands.
int64_t WholeOrBands(int64_t width, int64_t height) {
    return WithinReadLimit(width, height) ? height : kBand;
}

}  // namespace

TGreyPicture GreyOfBitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (!GetObjectW(bitmap, sizeof header, &header))
        throw EPictureSourceError(u"The bitmap cannot be read");
    const int32_t width = header.bmWidth, height = header.bmHeight;
    if (width <= 0 || height <= 0) throw EPictureSourceError(u"The picture is empty");
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    // Bands of rows from the bottom (where a bitmap's scan lines are counted from), fed to the
    // grey picture bottom row first: a bitmap beyond the read limit is averaged down as it
    // comes and never copied whole.
    const int32_t band = std::min(kBand, height);
    BITMAPINFO info = TopDown32(width, height);
    info.bmiHeader.biHeight = height;  // bottom-up: scan lines counted from the bottom
    TGreyRows grey(width, height, TGreyRows::TOrder::BottomUp);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(size_t(width) * size_t(band) * 4);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(width, height);
    }
    const TScreenDC screen;
    for (int32_t bottom = 0; bottom < height; bottom += band) {
        const int32_t rows = std::min(band, height - bottom);
        if (GetDIBits(screen.Handle(), bitmap, static_cast<UINT>(bottom), static_cast<UINT>(rows),
                      pixels.data(), &info, DIB_RGB_COLORS) != rows)
            throw EPictureSourceError(u"The bitmap's pixels cannot be read");
        for (int32_t y = 0; y < rows; ++y)
            grey.AddBgra(pixels.data() + size_t(y) * width * 4, false);
    }
    return grey.Finish();
}

std::optional<TGreyPicture> GreyOfPackedDib(const uint8_t* dib, size_t size) {
    BITMAPINFOHEADER header{};
    if (size < sizeof header) throw EPictureSourceError(u"The bitmap cannot be read");
    std::memcpy(&header, dib, sizeof header);
    const DWORD compression = header.biCompression;
    if (compression != BI_RGB && compression != BI_BITFIELDS) return std::nullopt;
    const int64_t width = header.biWidth, height = std::abs(int64_t{header.biHeight});
    if (width <= 0 || height == 0) throw EPictureSourceError(u"The picture is empty");
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    // The colours: three masks after a 40-byte header with bit fields, then the palette.
    const uint64_t bits = header.biBitCount,
                   colours = header.biClrUsed != 0 ? header.biClrUsed
                             : bits <= 8           ? 1u << bits
                                                   : 0,
                   masks = header.biSize == sizeof header && compression == BI_BITFIELDS ? 12 : 0;
    const uint64_t start = uint64_t{header.biSize} + masks + std::min<uint64_t>(colours, 256) * 4;
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (header.biSize < sizeof header || rowBytes == 0 || start > size ||
        (size - start) / rowBytes < uint64_t(height))
        throw EPictureSourceError(u"The bitmap is damaged");
    // Each band is drawn as a bitmap of its own: its rows lie together, bottom-up or top-down
    // as the whole one's.
    std::vector<uint8_t> bandInfo(dib, dib + start);
    auto* info = reinterpret_cast<BITMAPINFO*>(bandInfo.data());
    info->bmiHeader.biSizeImage = 0;
    const bool bottomUp = header.biHeight > 0;
    const TScreenDC screen;
    return GreyOfDrawing(
        screen.Handle(), width, height, kBand, [&](HDC target, int32_t top, int32_t rows) {
            info->bmiHeader.biHeight = bottomUp ? rows : -rows;
            const int64_t first = bottomUp ? height - top - rows : top;
            const uint8_t* band = dib + start + size_t(first) * size_t(rowBytes);
            if (StretchDIBits(target, 0, 0, int32_t(width), rows, 0, 0, int32_t(width), rows, band,
                              info, DIB_RGB_COLORS, SRCCOPY) != rows)
                throw EPictureSourceError(u"The bitmap's pixels cannot be read");
        });
}

TGreyPicture GreyOfDeviceArea(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
    return GreyOfDrawing(
        dc, width, height, WholeOrBands(width, height), [&](HDC target, int32_t top, int32_t rows) {
            if (!BitBlt(target, 0, 0, width, rows, dc, x, y + top, SRCCOPY | CAPTUREBLT))
                throw EPictureSourceError(u"The screen cannot be copied");
        });
}

TGreyPicture GreyOfMetafile(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(metafile, sizeof header, &header))
        throw EPictureSourceError(u"The metafile cannot be read");
    int64_t width = int64_t{header.rclBounds.right} - header.rclBounds.left + 1;
    int64_t height = int64_t{header.rclBounds.bottom} - header.rclBounds.top + 1;
    if (width <= 0 || height <= 0) throw EPictureSourceError(u"The metafile is empty");
    // Enlarged by a whole factor, so that every module keeps the same number of pixels.
    const int64_t grow =
        std::max<int64_t>(1, (600 + std::max(width, height) - 1) / std::max(width, height));
    width *= grow;
    height *= grow;
    const TScreenDC screen;
    return GreyOfDrawing(screen.Handle(), width, height, WholeOrBands(width, height),
                         [&](HDC target, int32_t top, int32_t) {
                             const RECT frame{0, -top, int32_t(width), int32_t(height - top)};
                             if (!PlayEnhMetaFile(target, metafile, &frame))
                                 throw EPictureSourceError(u"The metafile cannot be played");
                         });
}
