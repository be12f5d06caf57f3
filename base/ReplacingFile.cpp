#include "ReplacingFile.h"

#include <cstdint>
#include <random>
#include <string_view>

#include "Utf8.h"

namespace {

// How many random names are tried beside the target before giving up.
constexpr int kTemporaryNameAttempts = 100;
// What is gathered before it is written.
constexpr size_t kBufferSize = 64 * 1024;
// Why a read-only file is left as it is.
constexpr const char16_t* kReadOnly = u"it is read-only, so it is left as it was";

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

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

// The part of the name after its folder.
std::u16string_view LeafOf(std::u16string_view name) {
    const size_t separator = name.find_last_of(u"\\/:");
    return separator == std::u16string_view::npos ? name : name.substr(separator + 1);
}

// What marks the unfinished file beside a name: the name, this, then decimal digits.
constexpr std::u16string_view kUnfinished = u".~";
// The marker of earlier versions, whose leftovers are removed all the same.
constexpr std::u16string_view kOldUnfinished = u".part-";
constexpr int kUnfinishedDigits = 8;
// The longest name one folder entry may have: 255 UTF-16 units on Windows, 255 bytes on the
// file systems under Wine, so counted in UTF-8 bytes, which are never fewer.
constexpr size_t kLongestLeaf = 255;

bool OnlyDigits(std::u16string_view text) {
    if (text.empty()) return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

std::u16string_view FolderOf(std::u16string_view name) {
    return name.substr(0, name.size() - LeafOf(name).size());
}

// A short stand-in for a leaf too long to carry the marker: "~" and 16 hexadecimal digits of
// a hash of the leaf, in which letters count without their case as the system's names do.
// The same leaf always gives the same stand-in, so the next save finds what a killed one left.
std::u16string ShortStandIn(std::u16string_view leaf) {
    uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char16_t c : leaf) {
        const char16_t folded = AsciiUpper(c);
        for (int shift : {0, 8}) {
            hash ^= static_cast<uint8_t>(folded >> shift);
            hash *= 1099511628211u;
        }
    }
    std::u16string standIn = u"~";
    for (int shift = 60; shift >= 0; shift -= 4)
        standIn += u"0123456789abcdef"[(hash >> shift) & 0xF];
    return standIn;
}

// What the unfinished files of a name start with: the name itself when the marker and the
// digits still fit one folder entry, else its short stand-in in the same folder.
std::u16string UnfinishedStem(const std::u16string& fileName) {
    const std::u16string_view leaf = LeafOf(fileName);
    const size_t added = kUnfinished.size() + kUnfinishedDigits;
    if (Utf16ToUtf8(leaf).size() + added <= kLongestLeaf) return fileName;
    return std::u16string(FolderOf(fileName)) + ShortStandIn(leaf);
}

// Removes the files named stem, marker, then digits that no one still writes.
void RemoveUnfinished(const std::u16string& stem, std::u16string_view marker) {
    const std::u16string suffix(marker);
    for (const std::u16string& unfinished : FilesNamedAfter(stem, suffix)) {
        const std::u16string_view leaf = LeafOf(unfinished);
        if (OnlyDigits(leaf.substr(LeafOf(stem).size() + suffix.size())))
            RemoveUnlessOpen(unfinished);
    }
}

// Removes what earlier saves of the name left beside it when they ended before their end (a
// killed editor): every unfinished file of the name that no one still writes.
void RemoveUnfinishedFiles(const std::u16string& fileName) {
    RemoveUnfinished(UnfinishedStem(fileName), kUnfinished);
    RemoveUnfinished(fileName, kOldUnfinished);
}

// Exactly kUnfinishedDigits decimal digits.
std::u16string Digits(uint32_t number) {
    std::u16string digits(kUnfinishedDigits, u'0');
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, number /= 10)
        *digit = static_cast<char16_t>(u'0' + number % 10);
    return digits;
}

}  // namespace

namespace {

// The name without the system's long-form prefix ("\\?\" or "\\.\") and without a drive
// ("C:") at its start: what is left holds a ":" only where it names a stream.
std::u16string_view WithoutPrefixAndDrive(std::u16string_view name) {
    if (name.rfind(u"\\\\?\\", 0) == 0 || name.rfind(u"\\\\.\\", 0) == 0) name.remove_prefix(4);
    const bool drive =
        name.size() >= 2 && name[1] == u':' &&
        ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    if (drive) name.remove_prefix(2);
    return name;
}

}  // namespace

// Opening such a name opens the device, whatever the folder, so it is never a file's name nor
// the name of one beside it (those share the part before the first dot).
std::u16string DeviceNamed(std::u16string_view name) {
    std::u16string_view stem = WithoutPrefixAndDrive(name);
    const size_t separator = stem.find_last_of(u"\\/");
    if (separator != std::u16string_view::npos) stem.remove_prefix(separator + 1);
    // The part before an extension or a stream.
    stem = stem.substr(0, stem.find_first_of(u".:"));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    std::u16string upper;
    for (char16_t c : stem) upper += AsciiUpper(c);
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (upper == device) return upper;
    if (upper.size() == 4 && (upper.rfind(u"COM", 0) == 0 || upper.rfind(u"LPT", 0) == 0)) {
        const char16_t number = upper[3];
        if ((number >= u'1' && number <= u'9') || number == u'\u00B9' || number == u'\u00B2' ||
            number == u'\u00B3')
            return upper;
    }
    return {};
}

bool NamesAStream(std::u16string_view name) {
    return WithoutPrefixAndDrive(name).find(u':') != std::u16string_view::npos;
}

TReplacingFile::TReplacingFile(const std::u16string& fileName) : fileName_(fileName) {
    // Refused before the name reaches the file system, which would cut it; nothing has been
    // created then.
    const std::u16string shown = WithUnnameableReplaced(fileName);
    if (shown != fileName) {
        fileName_ = shown;
        Fail(u"Cannot create the file", u"the name holds a character no file name can hold");
    }
    const std::u16string device = DeviceNamed(fileName);
    if (!device.empty()) Fail(u"Cannot create the file", DeviceNameText(device));
    if (NamesAStream(fileName)) Fail(u"Cannot create the file", StreamNameText());
    if (IsReadOnlyFile(fileName)) Fail(u"Cannot replace the file", kReadOnly);
    RemoveUnfinishedFiles(fileName);
    const std::u16string stem = UnfinishedStem(fileName);
    // A new file under a name of its own beside the target, on the same volume: created only
    // where no file has the name yet, so no one else's file is ever opened or emptied.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary_ = stem + std::u16string(kUnfinished) + Digits(random() % 100000000u);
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
    // Made read-only while this one was written.
    if (IsReadOnlyFile(fileName_)) Fail(u"Cannot replace the file", kReadOnly);
    const TFileCallResult moved = MoveReplacing(temporary_, fileName_);
    if (!moved) Fail(u"Cannot replace the file", moved.reason);
    committed_ = true;
}

std::u16string DeviceNameText(const std::u16string& device) {
    return device +
           u" is the name of a device, not of a file (so are CON, PRN, AUX, NUL, CONIN$, CONOUT$, "
           u"COM1 to COM9 and LPT1 to LPT9, in any case and with any extension)";
}

std::u16string StreamNameText() {
    return u"a file name holds no \":\" after its drive (what follows one names a hidden stream "
           u"inside a file, not a file)";
}

void TReplacingFile::Fail(const char16_t* what, const std::u16string& reason) {
    std::u16string message = what;
    message += u" \"" + fileName_ + u"\"";
    if (!reason.empty()) message += u": " + reason;
    message += u".";
    throw EFileWriteError(message);
}
