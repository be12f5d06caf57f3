#include "Clipboard.h"

#include <cstring>

#include "RenderErrors.h"
#include "WinGuards.h"

namespace {

// A hidden message-only window, to own the clipboard when the caller has no window.
TWindowHandle CreateMessageWindow() {
    return TWindowHandle(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
}

// The bitmap as a packed CF_DIB: header, then 24-bit rows from the bottom up, each padded to
// four bytes.
TGlobalMemory PackDib(const TRasterBitmap& bitmap) {
    const int32_t width = bitmap.Width(), height = bitmap.Height();
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
    if (imageBytes > 0x7FFFFFFF - sizeof(BITMAPINFOHEADER)) throw EPictureTooLarge(width, height);
    TGlobalMemory memory(static_cast<SIZE_T>(sizeof(BITMAPINFOHEADER) + imageBytes));
    if (!memory.Handle()) throw EPictureTooLarge(width, height);
    const TGlobalLock lock(memory.Handle());
    if (!lock.Data()) throw EPictureTooLarge(width, height);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // positive: bottom-up, which every program reads
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;  // 96 dpi
    std::memcpy(lock.Data(), &header, sizeof header);

    unsigned char* out = lock.Data() + sizeof header;
    for (int32_t y = height - 1; y >= 0; --y, out += rowBytes) {
        const auto* src = reinterpret_cast<const unsigned char*>(bitmap.Pixels()) +
                          static_cast<size_t>(y) * static_cast<size_t>(bitmap.Stride());
        unsigned char* dst = out;
        for (int32_t x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        std::memset(dst, 0, static_cast<size_t>(out + rowBytes - dst));
    }
    return memory;
}

}  // namespace

void CopyBitmapToClipboard(const TRasterBitmap& bitmap, HWND owner) {
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        throw EClipboardError(u"There is no picture to copy.");
    TGlobalMemory dib = PackDib(bitmap);

    const TWindowHandle ownWindow(owner == nullptr ? CreateMessageWindow() : TWindowHandle());
    if (!owner) owner = ownWindow.get();
    const TOpenClipboard clipboard(owner);
    if (!clipboard.IsOpen()) throw EClipboardError(u"Cannot open the clipboard.");
    if (!EmptyClipboard()) throw EClipboardError(u"Cannot empty the clipboard.");
    if (!SetClipboardData(CF_DIB, dib.Handle()))
        throw EClipboardError(u"The clipboard did not take the picture.");
    dib.Release();  // the clipboard owns it now
}
