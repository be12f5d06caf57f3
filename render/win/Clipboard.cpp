#include "Clipboard.h"

#include <cstring>
#include <optional>

#include "Metafiles.h"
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

// The bytes in movable global memory, as the clipboard takes registered formats.
TGlobalMemory CopyBytes(const std::vector<uint8_t>& bytes, const TRasterBitmap& bitmap) {
    TGlobalMemory memory(bytes.size());
    if (!memory.Handle()) throw EPictureTooLarge(bitmap.Width(), bitmap.Height());
    const TGlobalLock lock(memory.Handle());
    if (!lock.Data()) throw EPictureTooLarge(bitmap.Width(), bitmap.Height());
    std::memcpy(lock.Data(), bytes.data(), bytes.size());
    return memory;
}

// Hands the data to the open clipboard, which owns it from then on.
void Place(UINT format, HANDLE data) {
    if (!SetClipboardData(format, data)) {
        // No half picture stays behind: some programs would paste one format, some another.
        EmptyClipboard();
        throw EClipboardError(u"The clipboard did not take the picture.");
    }
}

}  // namespace

void CopyPictureToClipboard(const TClipboardPicture& picture, HWND owner) {
    if (picture.Bitmap.Width() <= 0 || picture.Bitmap.Height() <= 0)
        throw EClipboardError(u"There is no picture to copy.");
    // Everything is prepared before the clipboard is touched, so that a failure here keeps
    // what the clipboard had.
    TGlobalMemory dib = PackDib(picture.Bitmap);
    std::optional<TGlobalMemory> png;
    UINT pngFormat = 0;
    if (!picture.Png.empty()) {
        png.emplace(CopyBytes(picture.Png, picture.Bitmap));
        pngFormat = RegisterClipboardFormatW(L"PNG");
        if (pngFormat == 0) throw EClipboardError(u"Cannot register the PNG clipboard format.");
    }
    TEnhMetaFileHandle metafile;
    if (picture.Metafile) {
        metafile.reset(CopyEnhMetaFileW(picture.Metafile, nullptr));
        if (!metafile) throw EClipboardError(u"Cannot copy the metafile for the clipboard.");
    }

    const TWindowHandle ownWindow(owner == nullptr ? CreateMessageWindow() : TWindowHandle());
    if (!owner) owner = ownWindow.get();
    const TOpenClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        throw EClipboardError(
            u"The picture was not copied: another program is using the clipboard. "
            u"Try again when it is done.");
    if (!EmptyClipboard()) throw EClipboardError(u"Cannot empty the clipboard.");
    Place(CF_DIB, dib.Handle());
    dib.Release();
    if (png) {
        Place(pngFormat, png->Handle());
        png->Release();
    }
    if (metafile) {
        Place(CF_ENHMETAFILE, metafile.get());
        (void)metafile.release();
    }
}

void CopyBitmapToClipboard(const TRasterBitmap& bitmap, HWND owner) {
    CopyPictureToClipboard({bitmap, {}, nullptr}, owner);
}
