#include "ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <random>

namespace {

// A name beside the target that no file has yet, so opening it never truncates someone
// else's file.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::filesystem::path candidate;
    std::error_code error;
    do {
        auto name = target.filename();
        name += ".part-" + std::to_string(random() % 1000000000u);
        candidate = target.parent_path() / name;
    } while (std::filesystem::exists(candidate, error));
    return candidate;
}

std::u16string AsciiToUtf16(const char* text) {
    // System error texts from strerror; anything outside ASCII is shown as "?".
    std::u16string out;
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        out += c < 0x80 ? static_cast<char16_t>(c) : u'?';
    }
    return out;
}

}  // namespace

TReplacingFile::TReplacingFile(const std::u16string& fileName)
    : fileName_(fileName), final_(fileName), temporary_(TemporaryBeside(final_)) {
    errno = 0;
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) Fail(u"Cannot create the file");
}

TReplacingFile::~TReplacingFile() {
    if (committed_) return;
    if (out_.is_open()) out_.close();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void TReplacingFile::Write(const void* data, size_t size) {
    errno = 0;
    out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out_) Fail(u"Cannot write the file");
}

void TReplacingFile::Commit() {
    errno = 0;
    out_.flush();
    out_.close();
    if (out_.fail()) Fail(u"Cannot write the file");
    std::error_code error;
    std::filesystem::rename(temporary_, final_, error);
    if (error) Fail(u"Cannot replace the file", error.message().c_str());
    committed_ = true;
}

void TReplacingFile::Fail(const char16_t* what, const char* reason) {
    if (!reason && errno != 0) reason = std::strerror(errno);
    std::u16string message = what;
    message += u" \"" + fileName_ + u"\"";
    if (reason) message += u": " + AsciiToUtf16(reason);
    message += u".";
    throw EFileWriteError(message);
}
