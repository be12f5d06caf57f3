#include "ClipboardFile.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// The colour table that follows the header: bit masks or palette entries.
size_t ColorTableBytes(const BITMAPINFOHEADER& header) {
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        return 3 * sizeof(DWORD);
    if (header.biBitCount <= 8) {
        const DWORD colors = header.biClrUsed != 0 ? header.biClrUsed : 1u << header.biBitCount;
        return colors * sizeof(RGBQUAD);
    }
    return header.biClrUsed * sizeof(RGBQUAD);
}

}  // namespace

std::string SaveClipboardBitmap(const std::wstring& path) {
    std::vector<unsigned char> dib;
    {
        if (!OpenClipboard(nullptr)) return "cannot open the clipboard";
        struct Close {
            ~Close() { CloseClipboard(); }
        } close;
        HANDLE data = GetClipboardData(CF_DIB);
        if (data == nullptr) return "no CF_DIB on the clipboard";
        const SIZE_T size = GlobalSize(data);
        const void* bytes = GlobalLock(data);
        if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) return "unreadable CF_DIB";
        dib.assign(static_cast<const unsigned char*>(bytes),
                   static_cast<const unsigned char*>(bytes) + size);
        GlobalUnlock(data);
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
    file.bfOffBits = static_cast<DWORD>(sizeof file + header.biSize + ColorTableBytes(header));

    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return "cannot create the file";
    DWORD written = 0;
    bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file;
    ok = ok && WriteFile(out, dib.data(), static_cast<DWORD>(dib.size()), &written, nullptr) &&
         written == dib.size();
    CloseHandle(out);
    return ok ? std::string() : "cannot write the file";
}
