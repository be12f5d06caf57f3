// Picture files as the decode command reads them: the bytes read once, then told apart by
// their first bytes: enhanced and Windows metafiles played into a bitmap, SVG through our own
// reader, everything else through WIC. Every message names the file and says in words what
// happened.
#include <windows.h>

#include <new>
#include <string>

#include "GdiPictures.h"
#include "PictureSources.h"
#include "SvgPicture.h"
#include "SystemFileName.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

// Beyond this the bytes are not read at all: no picture file a QR code comes in is near it.
constexpr LONGLONG kLargestFile = LONGLONG{1} << 30;

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}
uint16_t Le16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::u16string FailureWords(DWORD error) { return PictureFailureWords(HRESULT_FROM_WIN32(error)); }

[[noreturn]] void Fail(const std::u16string& name, const std::u16string& words) {
    throw ENotAPicture(name + u" " + words);
}

std::string ReadBytes(const std::u16string& name) {
    const std::u16string systemName = SystemFileName(name);
    const DWORD attributes = GetFileAttributesW(Wide(systemName));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail(name, u"is a folder, not a picture");
    HANDLE handle = CreateFileW(
        Wide(systemName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail(name, FailureWords(GetLastError()));
    const TFileHandle file(handle);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) Fail(name, FailureWords(GetLastError()));
    if (size.QuadPart > kLargestFile) Fail(name, u"is too large to be a picture the reader takes");
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        Fail(name, u"is too large for the memory left");
    }
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const auto ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
        if (!ReadFile(handle, bytes.data() + done, ask, &got, nullptr))
            Fail(name, FailureWords(GetLastError()));
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

bool IsEnhancedMetafile(const std::string& bytes) {
    constexpr uint32_t kEmrHeader = 1, kSignature = 0x464D4520;  // " EMF"
    return bytes.size() >= 88 && Le32(bytes, 0) == kEmrHeader && Le32(bytes, 40) == kSignature;
}

bool IsPlaceableMetafile(const std::string& bytes) {
    return bytes.size() >= 22 + 18 && Le32(bytes, 0) == 0x9AC6CDD7;
}

// A Windows metafile's own header: in memory (1) or on disk (2), nine words long, version
// 0x100 or 0x300.
bool IsWindowsMetafile(const std::string& bytes) {
    return bytes.size() >= 18 && (Le16(bytes, 0) == 1 || Le16(bytes, 0) == 2) &&
           Le16(bytes, 2) == 9 && (Le16(bytes, 4) == 0x100 || Le16(bytes, 4) == 0x300);
}

TGreyPicture PlayedMetafile(const std::u16string& name, HENHMETAFILE handle) {
    if (handle == nullptr) Fail(name, u"is a damaged metafile");
    const TEnhMetaFileHandle metafile(handle);
    try {
        return GreyOfMetafile(metafile.get());
    } catch (const EPictureSourceError& e) {
        Fail(name, u"cannot be played: " + e.Message());
    }
}

// A Windows metafile as an enhanced one; a placeable file's header gives its size.
TGreyPicture WindowsMetafile(const std::u16string& name, const std::string& bytes) {
    if (!IsPlaceableMetafile(bytes)) {
        return PlayedMetafile(name, SetWinMetaFileBits(static_cast<UINT>(bytes.size()),
                                                       reinterpret_cast<const BYTE*>(bytes.data()),
                                                       nullptr, nullptr));
    }
    const auto left = static_cast<int16_t>(Le16(bytes, 6)),
               top = static_cast<int16_t>(Le16(bytes, 8));
    const auto right = static_cast<int16_t>(Le16(bytes, 10));
    const auto bottom = static_cast<int16_t>(Le16(bytes, 12));
    const uint16_t unitsPerInch = Le16(bytes, 14);
    if (unitsPerInch == 0 || right <= left || bottom <= top) Fail(name, u"is a damaged metafile");
    // The frame in hundredths of a millimetre, as the conversion takes it.
    METAFILEPICT picture{MM_ANISOTROPIC, (right - left) * 2540 / unitsPerInch,
                         (bottom - top) * 2540 / unitsPerInch, nullptr};
    return PlayedMetafile(name, SetWinMetaFileBits(static_cast<UINT>(bytes.size() - 22),
                                                   reinterpret_cast<const BYTE*>(bytes.data()) + 22,
                                                   nullptr, &picture));
}

}  // namespace

TGreyPicture ReadPictureFromFile(const std::u16string& name) {
    const std::string bytes = ReadBytes(name);
    if (IsEnhancedMetafile(bytes))
        return PlayedMetafile(name,
                              SetEnhMetaFileBits(static_cast<UINT>(bytes.size()),
                                                 reinterpret_cast<const BYTE*>(bytes.data())));
    if (IsPlaceableMetafile(bytes) || IsWindowsMetafile(bytes)) return WindowsMetafile(name, bytes);
    try {
        if (LooksLikeSvg(bytes)) return DecodeSvg(bytes);
        return ReadPictureBytesWithWic(bytes.data(), bytes.size(), name);
    } catch (const ENotAPicture& e) {
        if (e.Message().substr(0, name.size()) == name) throw;
        Fail(name, u"cannot be read: " + e.Message());
    }
}
