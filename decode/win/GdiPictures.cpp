/*
 * Turns GDI content into grey pictures by first getting it as top-down 32-bit pixels, which
 * GreyOfBgra then converts. A bitmap is read straight into a buffer with GetDIBits, while a device
 * area or a metafile is drawn onto a white canvas whose memory is read afterwards. Sizes pass
 * CheckSize before any pixel memory is allocated, and GDI failures are raised as exceptions.
 */
#include "GdiPictures.h"

#include <algorithm>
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

// Takes 64-bit values so that enlarged metafile sizes can be tested before they are narrowed. The
// sides are compared first, so the product is only formed from sides within the limit.
void CheckSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) throw EPictureSourceError(u"The picture is empty");
    if (width > kMaxReadSide || height > kMaxReadSide || width * height > kMaxReadPixels)
        throw EPictureTooLargeToRead(width, height);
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
    // A section that cannot be created is reported as a picture too large to read.
    if (!canvas.Handle || !bits) throw EPictureTooLargeToRead(width, height);
    canvas.Pixels = static_cast<uint8_t*>(bits);
    // Matters for metafiles, which may leave parts of their area undrawn.
    std::fill_n(canvas.Pixels, size_t(width) * size_t(height) * 4, uint8_t{255});
    return canvas;
}

}  // namespace

TGreyPicture GreyOfBitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (!GetObjectW(bitmap, sizeof header, &header))
        throw EPictureSourceError(u"The bitmap cannot be read");
    CheckSize(header.bmWidth, header.bmHeight);
    BITMAPINFO info = TopDown32(header.bmWidth, header.bmHeight);
    std::vector<uint8_t> pixels(size_t(header.bmWidth) * size_t(header.bmHeight) * 4);
    const TScreenDC screen;
    // GetDIBits returns the number of rows it copied; fewer than all of them counts as a failure.
    if (GetDIBits(screen.Handle(), bitmap, 0, static_cast<UINT>(header.bmHeight), pixels.data(),
                  &info, DIB_RGB_COLORS) != header.bmHeight)
        throw EPictureSourceError(u"The bitmap's pixels cannot be read");
    return GreyOfBgra(pixels.data(), header.bmWidth, header.bmHeight,
                      static_cast<ptrdiff_t>(header.bmWidth) * 4, false);
}

TGreyPicture GreyOfDeviceArea(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
    CheckSize(width, height);
    const TCanvasBitmap canvas = WhiteCanvas(dc, width, height);
    {
        // The block ends the drawing context before the canvas pixels are read.
        const TBitmapDC target(canvas.Handle.get());
        if (!BitBlt(target.Handle(), 0, 0, width, height, dc, x, y, SRCCOPY | CAPTUREBLT))
            throw EPictureSourceError(u"The screen cannot be copied");
    }
    return GreyOfBgra(canvas.Pixels, width, height, static_cast<ptrdiff_t>(width) * 4, false);
}

TGreyPicture GreyOfMetafile(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(metafile, sizeof header, &header))
        throw EPictureSourceError(u"The metafile cannot be read");
    // The bounds include their right and bottom edges, hence the + 1: 0 to 99 is 100 pixels.
    // Widening first keeps extreme bounds from overflowing.
    int64_t width = int64_t{header.rclBounds.right} - header.rclBounds.left + 1;
    int64_t height = int64_t{header.rclBounds.bottom} - header.rclBounds.top + 1;
    if (width <= 0 || height <= 0) throw EPictureSourceError(u"The metafile is empty");
    // Enlarged by a whole factor, so that every module keeps the same number of pixels.
    const int64_t grow =
        std::max<int64_t>(1, (600 + std::max(width, height) - 1) / std::max(width, height));
    // The factor is 600 divided by the longer side, rounded up: 250 x 100 gives 849 / 250 = 3, so
    // 750 x 300. Sides of 600 or more keep factor 1.
    width *= grow;
    height *= grow;
    // Tests the enlarged size, which is what gets allocated, and makes the casts to int32_t below
    // lossless.
    CheckSize(width, height);
    const TScreenDC screen;
    const TCanvasBitmap canvas = WhiteCanvas(screen.Handle(), int32_t(width), int32_t(height));
    {
        const TBitmapDC target(canvas.Handle.get());
        const RECT frame{0, 0, int32_t(width), int32_t(height)};
        if (!PlayEnhMetaFile(target.Handle(), metafile, &frame))
            throw EPictureSourceError(u"The metafile cannot be played");
    }
    return GreyOfBgra(canvas.Pixels, int32_t(width), int32_t(height),
                      static_cast<ptrdiff_t>(width) * 4, false);
}
