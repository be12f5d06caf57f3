#include "ReplacingFile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// How many random names are tried beside the target before giving up.
constexpr int kTemporaryNameAttempts = 100;

// A name beside the target that no file has yet, so opening it never truncates someone
// else's file; empty when every name tried is taken.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        auto name = target.filename();
        name += ".part-" + std::to_string(random() % 1000000000u);
        std::filesystem::path candidate = target.parent_path() / name;
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
    return {};
}

// The name with U+0000 and every surrogate without its partner as U+FFFD. A name that this
// changes cannot be used: U+0000 would end it early, so the file would land under another
// name, and an unpaired surrogate has no form in the system's file names.
std::u16string WithUnnameableReplaced(std::u16string_view name) {
    std::u16string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() &&
                          name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF;
        if (pair) {
            out += name.substr(i++, 2);
        } else if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
        } else {
            out += c;
        }
    }
    return out;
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
    : fileName_(WithUnnameableReplaced(fileName)) {
    // Refused before the name reaches the file system, which would cut it or throw its own
    // error; nothing has been created then.
    if (fileName_ != fileName)
        Fail(u"Cannot create the file", "the name holds a character no file name can hold");
    final_ = std::filesystem::path(fileName);
    temporary_ = TemporaryBeside(final_);
    if (temporary_.empty())
        Fail(u"Cannot create the file", "every temporary name tried beside it is taken");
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
