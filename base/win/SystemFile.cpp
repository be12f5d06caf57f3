// The file calls over Win32: UTF-16 names as they are, errors in the system's own words.

#include "SystemFile.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "SystemErrorText.h"
#include "Utf8.h"
#include "WideText.h"
#include "WinGuards.h"

struct TSystemFile::TOpen {
    TFileHandle handle;
};

namespace {

TFileCallResult FailedWith(DWORD error) {
    std::u16string reason = SystemErrorText(error);
    if (reason.empty()) reason = u"system error " + Utf8ToUtf16(std::to_string(error));
    return {TFileCallResult::Failed, reason};
}

TFileCallResult LastError() { return FailedWith(GetLastError()); }

}  // namespace

TSystemFile::TSystemFile() = default;
TSystemFile::~TSystemFile() = default;
TSystemFile::TSystemFile(TSystemFile&&) noexcept = default;
TSystemFile& TSystemFile::operator=(TSystemFile&&) noexcept = default;

TFileCallResult TSystemFile::CreateNew(const std::u16string& name) {
    open_.reset();
    HANDLE file = CreateFileW(Wide(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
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
        bytes += written;
        size -= written;
    }
    return {};
}

TFileCallResult TSystemFile::Close() {
    if (!open_) return {};
    HANDLE file = open_->handle.release();
    open_.reset();
    if (!CloseHandle(file)) return LastError();
    return {};
}

TFileCallResult MoveReplacing(const std::u16string& from, const std::u16string& to) {
    if (!MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING)) return LastError();
    return {};
}

TFileCallResult RemoveFile(const std::u16string& name) {
    if (!DeleteFileW(Wide(name))) return LastError();
    return {};
}
