/*
 * Takes one format from the clipboard, copies or draws it into memory while the clipboard is open,
 * and writes the file after closing it. Bitmap and PNG data pass through ClipboardBytes, while a
 * metafile is played into a packed DIB; both bitmap results end in WriteDibFile. Within these
 * steps an empty byte vector means failure, with the reason in the error string.
 */
#include "ClipboardFile.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// The colour table that follows the header: bit masks or palette entries.
size_t ColorTableBytes(const BITMAPINFOHEADER& header) {
    // With the 40-byte header the three masks follow it and take 12 bytes. Larger header versions
    // contain the masks themselves, so nothing is added for them.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        return 3 * sizeof(DWORD);
    if (header.biBitCount <= 8) {
        // Zero colours used means a full palette: 8 bits give 256 entries of 4 bytes, 1024 in all.
        const DWORD colors = header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
        return colors * sizeof(RGBQUAD);
    }
    return header.biClrUsed * sizeof(RGBQUAD);
}

// The initialiser opens the clipboard and the destructor closes it, but only when this object
// opened it.
struct TClipboardOpen {
    bool Open = OpenClipboard(nullptr) != FALSE;
    ~TClipboardOpen() {
        if (Open) CloseClipboard();
    }
};

// The bytes of a clipboard format held in global memory; empty with the reason set when there
// are none.
std::vector<unsigned char> ClipboardBytes(UINT format, std::string& error) {
    const TClipboardOpen clipboard;
    if (!clipboard.Open) {
        error = "cannot open the clipboard";
        return {};
    }
    // The handle stays the clipboard's property: it is not freed here, and its bytes must be
    // copied before the clipboard closes.
    HANDLE data = GetClipboardData(format);
    const SIZE_T size = data ? GlobalSize(data) : 0;
    const void* bytes = data ? GlobalLock(data) : nullptr;
    // A missing format, a failed lock and an empty block all end in the same message.
    if (bytes == nullptr || size == 0) {
        error = "the format is not on the clipboard";
        return {};
    }
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes),
                                    static_cast<const unsigned char*>(bytes) + size);
    GlobalUnlock(data);
    return copy;
}

std::string WriteBytes(const std::wstring& path, const void* data, DWORD size) {
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return "cannot create the file";
    DWORD written = 0;
    // A write that succeeds but stores fewer bytes than asked counts as a failure.
    const bool ok = WriteFile(out, data, size, &written, nullptr) && written == size;
    CloseHandle(out);
    return ok ? std::string() : "cannot write the file";
}

// A packed DIB (header, colour table, pixels) as a .bmp file.
std::string WriteDibFile(const std::wstring& path, const std::vector<unsigned char>& dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return "unreadable bitmap";
    BITMAPINFOHEADER header;
    // Copied out because a byte vector gives no promise of alignment for the structure. The check
    // above ensures that a whole header is there.
    std::memcpy(&header, dib.data(), sizeof header);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
    // Pixels start after the 14-byte file header, the info header and the colour table: 14 + 40 =
    // 54 for plain 24-bit, 14 + 40 + 1024 = 1078 for a full 8-bit palette.
    file.bfOffBits = static_cast<DWORD>(sizeof file + header.biSize + ColorTableBytes(header));

    std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(&file),
                                     reinterpret_cast<const unsigned char*>(&file) + sizeof file);
    bytes.insert(bytes.end(), dib.begin(), dib.end());
    return WriteBytes(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The metafile played onto a white 24-bit bitmap of its frame's pixel size, as a packed DIB.
std::vector<unsigned char> PlayMetafile(HENHMETAFILE metafile, std::string& error) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof header, &header) == 0) {
        error = "unreadable metafile";
        return {};
    }
    // The same conversion as TMetafile::Width. For the height, a frame of 2500 on a device 1080
    // pixels and 270 mm high gives 2500 * 1080 / 27000 = 100.
    const int width = MulDiv(header.rclFrame.right - header.rclFrame.left, header.szlDevice.cx,
                             header.szlMillimeters.cx * 100);
    const int height = MulDiv(header.rclFrame.bottom - header.rclFrame.top, header.szlDevice.cy,
                              header.szlMillimeters.cy * 100);
    // MulDiv returns -1 for a zero divisor, so a header without a device size also stops here. The
    // upper limit keeps the byte count within 32 bits: 20000 * 60000 is 1.2 billion.
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000) {
        error = "the metafile's frame has no usable size";
        return {};
    }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;  // bottom-up, as CF_DIB
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<unsigned char> dib;
    if (bitmap && dc && bits) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        const RECT area{0, 0, width, height};
        // A new section starts out black, so areas the metafile does not paint would stay black
        // without this fill.
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const bool played = PlayEnhMetaFile(dc, metafile, &area) != FALSE;
        // GDI may batch drawing calls; flushing makes sure they have reached the pixels before
        // bits is read directly.
        GdiFlush();
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(dc, previous);
        if (played) {
            // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
            // 16, a width of 4 needs exactly 12.
            const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
            info.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<size_t>(height));
            // Header and pixels are joined directly, as 24-bit data has no colour table here;
            // ColorTableBytes returns 0 for it.
            dib.assign(reinterpret_cast<const unsigned char*>(&info),
                       reinterpret_cast<const unsigned char*>(&info) + sizeof info);
            dib.insert(dib.end(), static_cast<const unsigned char*>(bits),
                       static_cast<const unsigned char*>(bits) + info.biSizeImage);
        } else {
            error = "the metafile does not play";
        }
    } else {
        error = "no bitmap to play the metafile onto";
    }
    // Reached on success and failure alike, so each object is tested in case only one was created.
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return dib;
}

}  // namespace

std::string SaveClipboardBitmap(const std::wstring& path) {
    std::string error;
    const std::vector<unsigned char> dib = ClipboardBytes(CF_DIB, error);
    return dib.empty() ? "CF_DIB: " + error : WriteDibFile(path, dib);
}

std::string SaveClipboardPng(const std::wstring& path) {
    // Registering a name that is already known returns the existing number, so this matches the
    // format other programs registered as "PNG".
    const UINT format = RegisterClipboardFormatW(L"PNG");
    std::string error;
    const std::vector<unsigned char> png = ClipboardBytes(format, error);
    if (png.empty()) return "PNG: " + error;
    return WriteBytes(path, png.data(), static_cast<DWORD>(png.size()));
}

std::string SaveClipboardMetafile(const std::wstring& path) {
    std::vector<unsigned char> dib;
    std::string error;
    {
        // The metafile handle is valid only while the clipboard is open, so it is played inside
        // this block. The block ends before the file is written, which frees the clipboard for
        // other programs sooner.
        const TClipboardOpen clipboard;
        if (!clipboard.Open) return "cannot open the clipboard";
        auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
        if (metafile == nullptr) return "no CF_ENHMETAFILE on the clipboard";
        dib = PlayMetafile(metafile, error);
    }
    return dib.empty() ? error : WriteDibFile(path, dib);
}
