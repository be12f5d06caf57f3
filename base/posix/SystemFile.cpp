// The file calls over POSIX: names in UTF-8, errors as strerror describes them.

#include "SystemFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Utf8.h"

// Owns the descriptor; -1 means that Close has taken it over.
struct TSystemFile::TOpen {
    int descriptor;
    ~TOpen() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

namespace {

// Takes the error as a value, so callers read errno before the text is built.
TFileCallResult FailedWith(int error) {
    return {TFileCallResult::Failed, Utf8ToUtf16(std::strerror(error))};
}

}  // namespace

// Defaulted here, where TOpen is complete: unique_ptr needs its full definition to delete it.
TSystemFile::TSystemFile() = default;
TSystemFile::~TSystemFile() = default;
TSystemFile::TSystemFile(TSystemFile&&) noexcept = default;
TSystemFile& TSystemFile::operator=(TSystemFile&&) noexcept = default;

TFileCallResult TSystemFile::CreateNew(const std::u16string& name) {
    open_.reset();
    // O_EXCL makes the check for an existing name and the creation one step, so two writers cannot
    // both get the same name. The umask still narrows the 0666.
    const int descriptor =
        ::open(Utf16ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        if (errno == EEXIST) return {TFileCallResult::NameTaken, {}};
        return FailedWith(errno);
    }
    // Held for as long as it is open, as a sign to RemoveUnlessOpen that it is being written.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    open_.reset(new TOpen{descriptor});
    return {};
}

TFileCallResult TSystemFile::Write(const void* data, size_t size) {
    if (!open_) return FailedWith(EBADF);
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked: if it takes 10 of 16, the next round offers the
        // remaining 6.
        const ssize_t written = ::write(open_->descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return FailedWith(errno);
        }
        // Treated as a full disk, since trying again after zero bytes could loop for ever.
        if (written == 0) return FailedWith(ENOSPC);
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return {};
}

TFileCallResult TSystemFile::Close() {
    if (!open_) return {};
    const int descriptor = open_->descriptor;
    // Keeps ~TOpen from closing the descriptor too. Its result would be lost there, and a second
    // close could hit a descriptor that another thread has just been given.
    open_->descriptor = -1;
    open_.reset();
    // Not retried on EINTR: the descriptor is gone either way.
    if (::close(descriptor) != 0) return FailedWith(errno);
    return {};
}

TFileCallResult MoveReplacing(const std::u16string& from, const std::u16string& to) {
    // rename replaces an existing target in one step, so other processes see either the old file
    // or the new one. It fails across file systems.
    if (std::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) != 0)
        return FailedWith(errno);
    return {};
}

TFileCallResult RemoveFile(const std::u16string& name) {
    if (::unlink(Utf16ToUtf8(name).c_str()) != 0) return FailedWith(errno);
    return {};
}

bool IsReadOnlyFile(const std::u16string& name) {
    struct stat status {};
    // Only a regular file with no write bit at all counts: 0444 does, 0644 does not. A name that
    // stat cannot reach gives false.
    return ::stat(Utf16ToUtf8(name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::u16string> FilesNamedAfter(const std::u16string& name,
                                            const std::u16string& suffix) {
    std::vector<std::u16string> found;
    const std::string full = Utf16ToUtf8(name);
    const size_t separator = full.find_last_of('/');
    // The folder keeps its slash, so folder + leaf is a full name again. For "a/b.png" and
    // ".part-" the folder is "a/" and the start "b.png.part-". Without a slash the current folder
    // is read and the names found stay relative.
    const std::string folder = separator == std::string::npos ? "" : full.substr(0, separator + 1);
    const std::string start = full.substr(folder.size()) + Utf16ToUtf8(suffix);
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr) return found;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string leaf = entry->d_name;
        // Searching backwards from position 0 tests only the beginning of the name.
        if (leaf.rfind(start, 0) == 0) found.push_back(Utf8ToUtf16(folder + leaf));
    }
    ::closedir(directory);
    return found;
}

bool RemoveUnlessOpen(const std::u16string& name) {
    const std::string path = Utf16ToUtf8(name);
    // O_NOFOLLOW refuses a symbolic link, so the lock tested below belongs to the file that unlink
    // would remove.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return false;
    // The lock a TSystemFile holds while it writes.
    const bool unused = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    // Removed while the lock is still held. flock locks belong to the open file, not the process,
    // so a file being written by this same process is also left alone.
    const bool removed = unused && ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return removed;
}
