// The file calls over POSIX: names in UTF-8, errors as strerror describes them.

#include "SystemFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Utf8.h"

struct TSystemFile::TOpen {
    int descriptor;
    ~TOpen() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

namespace {

TFileCallResult FailedWith(int error) {
    return {TFileCallResult::Failed, Utf8ToUtf16(std::strerror(error))};
}

}  // namespace

TSystemFile::TSystemFile() = default;
TSystemFile::~TSystemFile() = default;
TSystemFile::TSystemFile(TSystemFile&&) noexcept = default;
TSystemFile& TSystemFile::operator=(TSystemFile&&) noexcept = default;

TFileCallResult TSystemFile::CreateNew(const std::u16string& name) {
    open_.reset();
    const int descriptor =
        ::open(Utf16ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == EEXIST) return {TFileCallResult::NameTaken, {}};
        return FailedWith(errno);
    }
    open_.reset(new TOpen{descriptor});
    return {};
}

TFileCallResult TSystemFile::Write(const void* data, size_t size) {
    if (!open_) return FailedWith(EBADF);
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(open_->descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return FailedWith(errno);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return {};
}

TFileCallResult TSystemFile::Close() {
    if (!open_) return {};
    const int descriptor = open_->descriptor;
    open_->descriptor = -1;
    open_.reset();
    // Not retried on EINTR: the descriptor is gone either way.
    if (::close(descriptor) != 0) return FailedWith(errno);
    return {};
}

TFileCallResult MoveReplacing(const std::u16string& from, const std::u16string& to) {
    if (std::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) != 0)
        return FailedWith(errno);
    return {};
}

TFileCallResult RemoveFile(const std::u16string& name) {
    if (::unlink(Utf16ToUtf8(name).c_str()) != 0) return FailedWith(errno);
    return {};
}
