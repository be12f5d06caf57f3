#include "ReplacingFile.h"

#include <random>
#include <string_view>

namespace {

// How many random names are tried beside the target before giving up.
constexpr int kTemporaryNameAttempts = 100;
// What is gathered before it is written.
constexpr size_t kBufferSize = 64 * 1024;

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

std::u16string Digits(unsigned number) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number != 0);
    return digits;
}

}  // namespace

TReplacingFile::TReplacingFile(const std::u16string& fileName) : fileName_(fileName) {
    // Refused before the name reaches the file system, which would cut it; nothing has been
    // created then.
    const std::u16string shown = WithUnnameableReplaced(fileName);
    if (shown != fileName) {
        fileName_ = shown;
        Fail(u"Cannot create the file", u"the name holds a character no file name can hold");
    }
    // A new file under a name of its own beside the target, on the same volume: created only
    // where no file has the name yet, so no one else's file is ever opened or emptied.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary_ = fileName + u".part-" + Digits(random() % 1000000000u);
        const TFileCallResult created = file_.CreateNew(temporary_);
        if (created) {
            buffer_.reserve(kBufferSize);
            return;
        }
        if (created.outcome != TFileCallResult::NameTaken)
            Fail(u"Cannot create the file", created.reason);
    }
    Fail(u"Cannot create the file", u"every temporary name tried beside it is taken");
}

TReplacingFile::~TReplacingFile() {
    if (committed_) return;
    file_.Close();
    RemoveFile(temporary_);
}

void TReplacingFile::Write(const void* data, size_t size) {
    if (failed_) Fail(u"Cannot write the file", u"an earlier write failed");
    if (size >= kBufferSize - buffer_.size()) {
        WriteBuffered();
        if (size >= kBufferSize) {
            const TFileCallResult written = file_.Write(data, size);
            if (!written) {
                failed_ = true;
                Fail(u"Cannot write the file", written.reason);
            }
            return;
        }
    }
    const auto bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void TReplacingFile::WriteBuffered() {
    if (buffer_.empty()) return;
    const TFileCallResult written = file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (!written) {
        failed_ = true;
        Fail(u"Cannot write the file", written.reason);
    }
}

void TReplacingFile::Commit() {
    if (failed_) Fail(u"Cannot write the file", u"an earlier write failed");
    WriteBuffered();
    const TFileCallResult closed = file_.Close();
    if (!closed) {
        failed_ = true;
        Fail(u"Cannot write the file", closed.reason);
    }
    const TFileCallResult moved = MoveReplacing(temporary_, fileName_);
    if (!moved) Fail(u"Cannot replace the file", moved.reason);
    committed_ = true;
}

void TReplacingFile::Fail(const char16_t* what, const std::u16string& reason) {
    std::u16string message = what;
    message += u" \"" + fileName_ + u"\"";
    if (!reason.empty()) message += u": " + reason;
    message += u".";
    throw EFileWriteError(message);
}
