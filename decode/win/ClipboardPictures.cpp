// The clipboard's picture, in the order of preference: a bitmap (CF_DIB, CF_DIBV5 and CF_BITMAP
// all render as one; the packed CF_DIB is read first, CF_BITMAP for a compressed one), PNG bytes,
// an enhanced metafile, then picture files copied in Explorer.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <optional>

#include "GdiPictures.h"
#include "PictureSources.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

// Format 0 is what RegisterClipboardFormatW returns when it fails, so it counts as not offered.
bool Offers(UINT format) { return format != 0 && IsClipboardFormatAvailable(format); }

std::optional<TFoundPicture> PictureOnClipboard() {
    // The packed bitmap first: the bitmap the system makes of it has the screen's depth, which
    // for a large one (a symbol copied at a large dot size) is more memory than a 32-bit
    // process has.
    if (Offers(CF_DIB)) {
        if (HANDLE data = GetClipboardData(CF_DIB)) {
            const TGlobalLock lock(data);
            if (lock.Data()) {
                if (std::optional<TGreyPicture> grey =
                        GreyOfPackedDib(lock.Data(), GlobalSize(data)))
                    return TFoundPicture{u"the clipboard's bitmap", std::move(*grey)};
            }
        }
    }
    if (Offers(CF_BITMAP) || Offers(CF_DIB) || Offers(CF_DIBV5)) {
        if (auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)))
            return TFoundPicture{u"the clipboard's bitmap", GreyOfBitmap(bitmap)};
    }
    const UINT png = RegisterClipboardFormatW(L"PNG");
    if (Offers(png)) {
        if (HANDLE data = GetClipboardData(png)) {
            const TGlobalLock lock(data);
            if (lock.Data())
                return TFoundPicture{u"the clipboard's PNG picture",
                                     ReadPictureBytesWithWic(lock.Data(), GlobalSize(data))};
        }
    }
    if (Offers(CF_ENHMETAFILE)) {
        if (auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)))
            return TFoundPicture{u"the clipboard's metafile", GreyOfMetafile(metafile)};
    }
    return std::nullopt;
}

// Copies the names out, so that they outlast the clipboard being closed. An empty list means no
// files were copied or the drop handle could not be had.
std::vector<std::u16string> CopiedFiles() {
    std::vector<std::u16string> files;
    if (!Offers(CF_HDROP)) return files;
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    if (!drop) return files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminating null, the buffer size passed below includes it:
        // "C:\a.png" is 8 characters, asked for with 9. The string's own terminator provides that
        // last place. A name that does not come back at full length is left out.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::u16string name(length, u'\0');
        if (length > 0 &&
            DragQueryFileW(drop, i, reinterpret_cast<wchar_t*>(name.data()), length + 1) == length)
            files.push_back(std::move(name));
    }
    return files;
}

}  // namespace

std::vector<TFoundPicture> ClipboardPictures(HWND owner, std::vector<std::u16string>& skipped) {
    std::vector<std::u16string> files;
    {
        const TOpenClipboard clipboard(owner);
        if (!clipboard.IsOpen()) throw EPictureSourceError(u"The clipboard cannot be opened.");
        if (std::optional<TFoundPicture> picture = PictureOnClipboard()) {
            std::vector<TFoundPicture> pictures;
            pictures.push_back(std::move(*picture));
            return pictures;
        }
        files = CopiedFiles();
    }
    // The files are read with the clipboard closed again: they may take a while.
    std::vector<TFoundPicture> pictures;
    for (const std::u16string& file : files) {
        try {
            pictures.push_back({file, ReadPictureFromFile(file)});
        } catch (const ENotAPicture& e) {
            skipped.push_back(e.Message());  // it names the file
        } catch (const EPictureTooLargeToRead& e) {
            // One file too large stops none of the others.
            skipped.push_back(file + u": " + e.Message());
        }
    }
    return pictures;
}
