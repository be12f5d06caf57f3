#include "Clipboard.h"

#include <cstring>
#include <utility>

#include "RenderErrors.h"

namespace {

// Global memory for the clipboard; freed unless the clipboard took it over.
class TGlobalMemory {
public:
    explicit TGlobalMemory(SIZE_T size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size)) {}
    TGlobalMemory(TGlobalMemory&& other) noexcept : memory_(other.Release()) {}
    ~TGlobalMemory() {
        if (memory_) GlobalFree(memory_);
    }
    TGlobalMemory(const TGlobalMemory&) = delete;
    TGlobalMemory& operator=(const TGlobalMemory&) = delete;
    HGLOBAL Handle() const { return memory_; }
    HGLOBAL Release() { return std::exchange(memory_, nullptr); }

private:
    HGLOBAL memory_;
};

class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
    ~TGlobalLock() {
        if (data_) GlobalUnlock(memory_);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    unsigned char* Data() const { return static_cast<unsigned char*>(data_); }

private:
    HGLOBAL memory_;
    void* data_;
};

// A hidden message-only window, destroyed at the end.
class TMessageWindow {
public:
    explicit TMessageWindow(bool needed)
        : window_(needed ? CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                           GetModuleHandleW(nullptr), nullptr)
                         : nullptr) {}
    ~TMessageWindow() {
        if (window_) DestroyWindow(window_);
    }
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

// Opens the clipboard, waiting briefly while another program holds it, and closes it again.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND owner) {
        for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
            if (attempt > 0) Sleep(10);
            open_ = OpenClipboard(owner) != FALSE;
        }
        if (!open_) throw EClipboardError(u"Cannot open the clipboard.");
    }
    ~TOpenClipboard() { CloseClipboard(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;

private:
    bool open_ = false;
};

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

    const TMessageWindow ownWindow(owner == nullptr);
    if (!owner) owner = ownWindow.Handle();
    const TOpenClipboard clipboard(owner);
    if (!EmptyClipboard()) throw EClipboardError(u"Cannot empty the clipboard.");
    if (!SetClipboardData(CF_DIB, dib.Handle()))
        throw EClipboardError(u"The clipboard did not take the picture.");
    dib.Release();  // the clipboard owns it now
}
