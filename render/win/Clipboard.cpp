#include "Clipboard.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "Metafiles.h"
#include "RenderErrors.h"
#include "SymbolRows.h"
#include "WinGuards.h"

namespace {

// A hidden message-only window, to own the clipboard when the caller has no window.
TWindowHandle CreateMessageWindow() {
    return TWindowHandle(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
}

// The picture as a packed CF_DIB of two colours: the header, the palette of both colours, then
// rows of one bit per pixel from the bottom up, each padded to four bytes. A version 40 symbol
// at dot size 100 takes 43 MB so, where 24 bits per pixel would take over 1 GB.
TGlobalMemory PackDib(const TSymbolShapes& shapes) {
    const int32_t width = shapes.Width, height = shapes.Height;
    const TSymbolShapes picture = UpsideDown(shapes);
    const TPalette palette = PaletteOf(picture, u"Cannot copy the picture", 2);
    const uint64_t rowBytes = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
    constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    if (imageBytes > 0x7FFFFFFF - kHeaderBytes) throw EPictureTooLarge(width, height);
    TGlobalMemory memory(static_cast<SIZE_T>(kHeaderBytes + imageBytes));
    if (!memory.Handle()) throw EPictureTooLarge(width, height);
    const TGlobalLock lock(memory.Handle());
    if (!lock.Data()) throw EPictureTooLarge(width, height);

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // positive: bottom-up, which every program reads
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;  // 96 dpi
    header.biClrUsed = 2;
    std::memcpy(lock.Data(), &header, sizeof header);
    // A picture of one colour has it in both entries.
    RGBQUAD colors[2];
    for (size_t i = 0; i < 2; ++i) {
        const TColor c = palette.Colors[std::min(i, palette.Colors.size() - 1)];
        colors[i] = {static_cast<BYTE>(c >> 16 & 0xFF), static_cast<BYTE>(c >> 8 & 0xFF),
                     static_cast<BYTE>(c & 0xFF), 0};
    }
    std::memcpy(lock.Data() + sizeof header, colors, sizeof colors);

    unsigned char* out = lock.Data() + kHeaderBytes;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);  // the padding stays zero
    TSymbolRows rows(picture, palette);
    for (int32_t y = 0; y < height; ++y, out += rowBytes) {
        if (rows.MoveTo(y)) PackEntries(rows.Entries(), 1, row.data());
        std::memcpy(out, row.data(), row.size());
    }
    return memory;
}

// The bytes in movable global memory, as the clipboard takes registered formats.
TGlobalMemory CopyBytes(const std::vector<uint8_t>& bytes, const TSymbolShapes& picture) {
    TGlobalMemory memory(bytes.size());
    if (!memory.Handle()) throw EPictureTooLarge(picture.Width, picture.Height);
    const TGlobalLock lock(memory.Handle());
    if (!lock.Data()) throw EPictureTooLarge(picture.Width, picture.Height);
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
    if (picture.Shapes.Width <= 0 || picture.Shapes.Height <= 0)
        throw EClipboardError(u"There is no picture to copy.");
    // Everything is prepared before the clipboard is touched, so that a failure here keeps
    // what the clipboard had.
    TGlobalMemory dib = PackDib(picture.Shapes);
    std::optional<TGlobalMemory> png;
    UINT pngFormat = 0;
    if (!picture.Png.empty()) {
        png.emplace(CopyBytes(picture.Png, picture.Shapes));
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
