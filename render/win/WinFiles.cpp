/*
 * Saves in three steps: reserve an empty file beside the target, let the caller's function fill
 * it, then rename it over the target. Guard objects close handles and delete the temporary file on
 * early exits. Failures travel as Windows error codes, which SystemErrorText turns into readable
 * text.
 */
#include "WinFiles.h"

#include <cwchar>
#include <utility>

namespace {

// Closes a file handle at the end of its scope.
class TFileHandle {
public:
    explicit TFileHandle(HANDLE handle) : handle_(handle) {}
    ~TFileHandle() {
        if (Valid()) CloseHandle(handle_);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    // CreateFileW signals failure with INVALID_HANDLE_VALUE, not with null.
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Removes the temporary file unless it was moved onto the target.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::wstring name) : name_(std::move(name)) {}
    // On a failed save the error code to return is already computed when this runs, so the
    // deletion cannot replace it.
    ~TTemporaryFile() {
        if (!moved_) DeleteFileW(name_.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const std::wstring& Name() const { return name_; }
    void Moved() { moved_ = true; }

private:
    std::wstring name_;
    bool moved_ = false;
};

// Creates a new, empty file with a name of our own beside the target, so writing it can never
// overwrite somebody else's file. Returns ERROR_SUCCESS with the name set, or the error.
DWORD ReserveTemporary(const std::wstring& target, std::wstring& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[40];
        // The process id separates running programs and the counter separates calls. For a.png in
        // process 0x1a2c the first name is a.png.~1a2c-1.tmp. The longest suffix has 23
        // characters, which fits in 40.
        std::swprintf(suffix, 40, L".~%lx-%x.tmp", GetCurrentProcessId(), ++counter);
        name = target + suffix;
        const TFileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        // Returning closes the handle. It was opened without sharing, so the writer could not open
        // the name while it was held.
        if (file.Valid()) return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        // Only a name already taken is worth another attempt; an error such as a missing folder
        // would come back each time.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return error;
    }
    return ERROR_FILE_EXISTS;
}

// The fallback keeps a failed step that set no error from being returned as ERROR_SUCCESS.
DWORD LastErrorOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

}  // namespace

DWORD WriteFileInPlace(const std::u16string& target,
                       const std::function<bool(const std::wstring& temporary)>& write) {
    const std::wstring targetName(target.begin(), target.end());
    std::wstring name;
    if (const DWORD error = ReserveTemporary(targetName, name); error != ERROR_SUCCESS)
        return error;
    TTemporaryFile temporary(name);
    // Clears any older code, so a writer that fails without setting one is reported as a write
    // fault.
    SetLastError(ERROR_SUCCESS);
    if (!write(temporary.Name())) return LastErrorOr(ERROR_WRITE_FAULT);
    if (!MoveFileExW(temporary.Name().c_str(), targetName.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastErrorOr(ERROR_ACCESS_DENIED);
    temporary.Moved();
    return ERROR_SUCCESS;
}

std::u16string SystemErrorText(DWORD error) {
    wchar_t text[1024];
    // No arguments are supplied, so placeholders such as %1 in a message must be left as text.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, 1024, nullptr);
    // "Access is denied." followed by CR and LF loses those two characters and keeps its full
    // stop.
    while (length > 0 &&
           (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        --length;
    if (length == 0) {
        length = static_cast<DWORD>(std::swprintf(text, 1024, L"System error %lu", error));
    }
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
