// The file calls over Win32: UTF-16 names as they are, errors in the system's own words.

#include "SystemFile.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "SystemErrorText.h"
#include "SystemFileName.h"
#include "Utf8.h"
#include "WideText.h"
#include "WinGuards.h"

// The handle closes itself when this goes, unless Close has released it first.
struct TSystemFile::TOpen {
    TFileHandle handle;
};

namespace {

TFileCallResult FailedWith(DWORD error) {
    std::u16string reason = SystemErrorText(error);
    // Keeps the reason from being empty when the system has no text for the code.
    if (reason.empty()) reason = u"system error " + Utf8ToUtf16(std::to_string(error));
    return {TFileCallResult::Failed, reason};
}

// To be called straight after the failed call, before another one can replace the thread's last
// error.
TFileCallResult LastError() { return FailedWith(GetLastError()); }

// The name as the system's calls take it at any length.
const wchar_t* Long(const std::u16string& name, std::u16string& held) {
    // The returned pointer points into held, so it is valid only while the caller keeps held alive
    // and unchanged.
    held = SystemFileName(name);
    return Wide(held);
}

}  // namespace

std::u16string SystemFileName(const std::u16string& name) {
    // MAX_PATH counts the closing null, so 259 characters is the longest name passed on unchanged.
    // A name that already has the prefix must not get a second one.
    if (name.size() < MAX_PATH || name.rfind(u"\\\\?\\", 0) == 0) return name;
    // Without a buffer the call returns the size needed, closing null included; on success the
    // second call returns the length without it. For "C:\a" that is 5, then 4.
    const DWORD size = GetFullPathNameW(Wide(name), 0, nullptr, nullptr);
    if (size == 0) return name;
    std::u16string full(size, u'\0');
    const DWORD length =
        GetFullPathNameW(Wide(name), size, reinterpret_cast<wchar_t*>(full.data()), nullptr);
    // A length that reaches size means the full name no longer fitted, as when the current folder
    // changed between the calls. The name is then used as given.
    if (length == 0 || length >= size) return name;
    full.resize(length);
    // A share's two leading backslashes give way to the prefix: "\\server\share\x" becomes
    // "\\?\UNC\server\share\x".
    if (full.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + full.substr(2);
    return u"\\\\?\\" + full;
}

// Defaulted here because unique_ptr needs the complete TOpen to delete it.
TSystemFile::TSystemFile() = default;
TSystemFile::~TSystemFile() = default;
TSystemFile::TSystemFile(TSystemFile&&) noexcept = default;
TSystemFile& TSystemFile::operator=(TSystemFile&&) noexcept = default;

TFileCallResult TSystemFile::CreateNew(const std::u16string& name) {
    open_.reset();
    std::u16string held;
    // CREATE_NEW fails when the name is taken, so nothing existing is emptied. Share mode 0 keeps
    // others from opening or deleting the file until it is closed, which RemoveUnlessOpen relies
    // on.
    HANDLE file = CreateFileW(Long(name, held), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Tested before the handle is owned: INVALID_HANDLE_VALUE is not null, so the owner would try
    // to close it.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return {TFileCallResult::NameTaken, {}};
        return FailedWith(error);
    }
    open_.reset(new TOpen{TFileHandle(file)});
    return {};
}

TFileCallResult TSystemFile::Write(const void* data, size_t size) {
    if (!open_) return FailedWith(ERROR_INVALID_HANDLE);
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a 32-bit count.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(open_->handle.get(), bytes, chunk, &written, nullptr)) return LastError();
        // A write that takes nothing yet reports no error would be tried for ever; for a
        // file it can only mean that the disk has no room.
        if (written == 0) return FailedWith(ERROR_DISK_FULL);
        // Advances by what was taken, which may be less than the chunk.
        bytes += written;
        size -= written;
    }
    return {};
}

TFileCallResult TSystemFile::Close() {
    if (!open_) return {};
    // Released from its owner so that it is closed once, here, where the result can be reported.
    // The object counts as closed even if that fails.
    HANDLE file = open_->handle.release();
    open_.reset();
    if (!CloseHandle(file)) return LastError();
    return {};
}

TFileCallResult MoveReplacing(const std::u16string& from, const std::u16string& to) {
    // Each name needs a buffer of its own, as both pointers are in use during the call.
    std::u16string heldFrom, heldTo;
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy.
    if (!MoveFileExW(Long(from, heldFrom), Long(to, heldTo), MOVEFILE_REPLACE_EXISTING))
        return LastError();
    return {};
}

TFileCallResult RemoveFile(const std::u16string& name) {
    std::u16string held;
    if (!DeleteFileW(Long(name, held))) return LastError();
    return {};
}

bool IsReadOnlyFile(const std::u16string& name) {
    std::u16string held;
    const DWORD attributes = GetFileAttributesW(Long(name, held));
    // A missing or unreachable name gives false, and so does a folder, whatever its read-only
    // mark.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::vector<std::u16string> FilesNamedAfter(const std::u16string& name,
                                            const std::u16string& suffix) {
    std::vector<std::u16string> found;
    // The colon counts too, so "C:a.png" splits into "C:" and "a.png".
    const size_t separator = name.find_last_of(u"\\/:");
    const std::u16string folder =
        separator == std::u16string::npos ? std::u16string() : name.substr(0, separator + 1);
    const std::u16string start = name.substr(folder.size()) + suffix;
    std::u16string held;
    WIN32_FIND_DATAW entry{};
    // The search may use the long form, but the results are built from the folder as the caller
    // wrote it.
    const TFindHandle search(FindFirstFileW(Long(name + suffix + u"*", held), &entry));
    if (search.get() == INVALID_HANDLE_VALUE) return found;
    do {
        // The search also matches short (8.3) names: only the long name counts.
        const std::u16string leaf(reinterpret_cast<const char16_t*>(entry.cFileName));
        // The size test comes first, so the comparison stays within the found name. It ignores
        // case, as Windows file names do: for "a.png" and ".part-" the first 11 characters of
        // "A.PNG.part-7" match.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            leaf.size() >= start.size() &&
            CompareStringOrdinal(entry.cFileName, static_cast<int>(start.size()), Wide(start),
                                 static_cast<int>(start.size()), TRUE) == CSTR_EQUAL)
            found.push_back(folder + leaf);
    } while (FindNextFileW(search.get(), &entry));
    return found;
}

// The deletion itself is the test for use, so any failure gives false, a missing file included.
bool RemoveUnlessOpen(const std::u16string& name) {
    // A file that a TSystemFile has open shares nothing, so the system refuses to remove it.
    return static_cast<bool>(RemoveFile(name));
}
