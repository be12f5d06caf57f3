#include "QrSettings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "OSError.h"
#include "ReplacingFile.h"
#include "SaveFormats.h"
#include "SystemErrorText.h"
#include "Utf8.h"
#include "WideText.h"
#include "WinGuards.h"

namespace {

const wchar_t* const kDialogSection = L"QR Code";
const wchar_t* const kPreviewSection = L"Preview window";
// Room for the longest path the system accepts.
constexpr DWORD kValueLength = 32768;
// More digits than any setting's range needs, and too few to overflow an int.
constexpr size_t kMaxDigits = 9;
// Far more than the settings ever take; anything larger is not a settings file, and reading
// it key by key would hold up the dialog.
constexpr ULONGLONG kLargestFile = 1 << 20;

// A folder the user could have chosen: a full path to a folder that exists.
bool IsExistingFolder(const std::u16string& path) {
    const bool drive = path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
    const bool network = path.rfind(u"\\\\", 0) == 0;
    if (!drive && !network) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring ReadValue(const std::u16string& file, const wchar_t* section, const wchar_t* key) {
    std::vector<wchar_t> value(kValueLength, L'\0');
    const DWORD length =
        GetPrivateProfileStringW(section, key, L"", value.data(), kValueLength, Wide(file));
    return std::wstring(value.data(), length);
}

// Plain decimal digits; anything else leaves the default.
void ReadNumber(const std::wstring& text, int& value) {
    if (text.empty() || text.size() > kMaxDigits) return;
    int number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return;
        number = number * 10 + (c - L'0');
    }
    value = number;
}

// A screen coordinate: negative on a monitor left of or above the main one.
void ReadCoordinate(const std::wstring& text, int& value) {
    const bool negative = !text.empty() && text[0] == L'-';
    int number = -1;
    ReadNumber(negative ? text.substr(1) : text, number);
    if (number >= 0) value = negative ? -number : number;
}

// "#RRGGBB" in hexadecimal digits of either case.
bool ParseColor(std::wstring_view text, COLORREF& color) {
    if (text.size() != 7 || text[0] != L'#') return false;
    const std::optional<std::string> ascii =
        AsciiText(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    if (!ascii) return false;
    const std::string digits = ascii->substr(1);
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

std::wstring FormatColor(COLORREF color) {
    wchar_t text[8];
    std::swprintf(text, 8, L"#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

void ReadColor(const std::wstring& text, COLORREF& color) {
    COLORREF parsed = 0;
    if (ParseColor(text, parsed)) color = parsed;
}

// Sixteen colours separated by commas; each one that cannot be read keeps its default.
void ReadCustomColors(const std::wstring& text, TCustomColors& colors) {
    size_t start = 0;
    for (COLORREF& color : colors) {
        if (start > text.size()) return;
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos) comma = text.size();
        ReadColor(text.substr(start, comma - start), color);
        start = comma + 1;
    }
}

std::wstring FormatCustomColors(const TCustomColors& colors) {
    std::wstring text;
    for (COLORREF color : colors) {
        if (!text.empty()) text += L',';
        text += FormatColor(color);
    }
    return text;
}

// A section for WritePrivateProfileSectionW: "key=value" strings, each ending in a NUL, and
// one NUL more at the end.
class TSectionText {
public:
    void Add(const wchar_t* key, const std::wstring& value) {
        text_ += key;
        text_ += L'=';
        text_ += value;
        text_ += L'\0';
    }
    const wchar_t* Text() {
        text_ += L'\0';
        return text_.c_str();
    }

private:
    std::wstring text_;
};

// The profile functions write UTF-16 to a file that starts with its byte-order mark, and the
// system's ANSI code page otherwise, which has no form for most folder names.
constexpr char kUtf16Mark[] = "\xFF\xFE";

// The whole file, or nothing when it cannot be read or is larger than a settings file.
std::optional<std::string> ReadWholeFile(const std::u16string& file) {
    HANDLE opened = CreateFileW(Wide(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    const TFileHandle handle(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > LONGLONG{kLargestFile})
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() &&
        !ReadFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    bytes.resize(read);
    return bytes;
}

// The text as the profile functions read it: UTF-8 or big-endian UTF-16 after their marks,
// the ANSI code page without one.
std::u16string DecodeProfileText(const std::string& bytes) {
    if (bytes.rfind("\xFE\xFF", 0) == 0) {
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                          static_cast<unsigned char>(bytes[i + 1]));
        return text;
    }
    UINT codePage = CP_ACP;
    std::string_view encoded = bytes;
    if (encoded.rfind("\xEF\xBB\xBF", 0) == 0) {
        codePage = CP_UTF8;
        encoded.remove_prefix(3);
    }
    if (encoded.empty()) return {};
    const int length = static_cast<int>(encoded.size());
    const int size = MultiByteToWideChar(codePage, 0, encoded.data(), length, nullptr, 0);
    std::u16string text(static_cast<size_t>(size), u'\0');
    MultiByteToWideChar(codePage, 0, encoded.data(), length,
                        reinterpret_cast<wchar_t*>(text.data()), size);
    return text;
}

// Makes the file, and its folder, holding only the byte-order mark; rewrites a file without
// the mark as UTF-16 with it, every section, key, value and comment kept, so that the next
// write stores any folder name as it is.
void MakeUnicodeFile(const std::u16string& file) {
    const size_t separator = file.find_last_of(u"\\/");
    if (separator != std::u16string::npos && separator > 0) {
        CreateDirectoryW(Wide(file.substr(0, separator)), nullptr);
    }
    HANDLE opened = CreateFileW(Wide(file), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_EXISTS) RaiseLastOSError();
        const std::optional<std::string> bytes = ReadWholeFile(file);
        if (!bytes || bytes->rfind(kUtf16Mark, 0) == 0) return;
        std::string unicode = kUtf16Mark;
        for (char16_t c : DecodeProfileText(*bytes)) {
            unicode += static_cast<char>(c & 0xFF);
            unicode += static_cast<char>(c >> 8);
        }
        TReplacingFile rewritten(file);
        rewritten.Write(unicode.data(), unicode.size());
        rewritten.Commit();
        return;
    }
    const TFileHandle handle(opened);
    DWORD written = 0;
    if (!WriteFile(handle.get(), kUtf16Mark, 2, &written, nullptr)) RaiseLastOSError();
    if (written != 2) throw EOSError(ERROR_WRITE_FAULT);
}

void WriteSection(const std::u16string& file, const wchar_t* section, TSectionText& values) {
    if (!WritePrivateProfileSectionW(section, values.Text(), Wide(file))) RaiseLastOSError();
}

// One key of the file: where it stands and how it is read into the choices and written out
// of them. The table below is the whole file, in the order it is written.
struct TKey {
    const wchar_t* Section;
    const wchar_t* Name;
    void (*Read)(const std::wstring& text, TQrChoices& choices);
    std::wstring (*Write)(const TQrChoices& choices);
};

// A number out of its range reads as the default.
template <auto Member, TChoiceRange Range = kAnyNumber>
TKey Number(const wchar_t* section, const wchar_t* name) {
    return {section, name,
            [](const std::wstring& text, TQrChoices& c) {
                int value = c.*Member;
                ReadNumber(text, value);
                if (Range.Holds(value)) c.*Member = value;
            },
            [](const TQrChoices& c) { return std::to_wstring(c.*Member); }};
}

template <auto Member>
TKey Coordinate(const wchar_t* name) {
    return {kPreviewSection, name,
            [](const std::wstring& text, TQrChoices& c) { ReadCoordinate(text, c.*Member); },
            [](const TQrChoices& c) { return std::to_wstring(c.*Member); }};
}

template <auto Member>
TKey Color(const wchar_t* name) {
    return {kDialogSection, name,
            [](const std::wstring& text, TQrChoices& c) { ReadColor(text, c.*Member); },
            [](const TQrChoices& c) { return FormatColor(c.*Member); }};
}

template <auto Member>
TKey CustomColors(const wchar_t* name) {
    return {kDialogSection, name,
            [](const std::wstring& text, TQrChoices& c) { ReadCustomColors(text, c.*Member); },
            [](const TQrChoices& c) { return FormatCustomColors(c.*Member); }};
}

// The drawing mode is kept as its list entry. Unlike a choice in the list it proposes no save
// type: the file's own type counts (see SaveFileType).
TKey DrawingMode() {
    return {kDialogSection, L"DrawingMode",
            [](const std::wstring& text, TQrChoices& c) {
                int entry = -1;
                ReadNumber(text, entry);
                if (entry < 0 || static_cast<size_t>(entry) >= kDrawingModes.size()) return;
                c.DrawingKind = kDrawingModes[static_cast<size_t>(entry)].Kind;
                c.Proportional = kDrawingModes[static_cast<size_t>(entry)].Proportional;
            },
            [](const TQrChoices& c) { return std::to_wstring(c.DrawingMode()); }};
}

// A file type out of range is the one the drawing mode proposes, as a choice of it does.
TKey SaveFileType() {
    return {kDialogSection, L"SaveFileType",
            [](const std::wstring& text, TQrChoices& c) {
                ReadNumber(text, c.SaveFilterIndex);
                if (c.SaveFilterIndex < 1 || c.SaveFilterIndex > SaveFilterCount()) {
                    c.SaveFilterIndex = ProposedFilterIndex(c.DrawingKind != qdmBitmap);
                }
            },
            [](const TQrChoices& c) { return std::to_wstring(c.SaveFilterIndex); }};
}

// Only a folder the user could have chosen.
TKey Folder() {
    return {
        kDialogSection, L"SaveFolder",
        [](const std::wstring& text, TQrChoices& c) {
            const std::u16string folder(text.begin(), text.end());
            if (IsExistingFolder(folder)) c.SaveFolder = folder;
        },
        [](const TQrChoices& c) { return std::wstring(c.SaveFolder.begin(), c.SaveFolder.end()); }};
}

TKey Maximized() {
    return {kPreviewSection, L"Maximized",
            [](const std::wstring& text, TQrChoices& c) {
                if (text == L"0" || text == L"1") c.PreviewMaximized = text == L"1";
            },
            [](const TQrChoices& c) { return std::wstring(c.PreviewMaximized ? L"1" : L"0"); }};
}

const std::vector<TKey>& Keys() {
    static const std::vector<TKey> keys = {
        Number<&TQrChoices::Encoding, kEncodingRange>(kDialogSection, L"Encoding"),
        Number<&TQrChoices::QuietZone, kQuietZoneRange>(kDialogSection, L"QuietZone"),
        Number<&TQrChoices::ErrorCorrectionLevel, kLevelRange>(kDialogSection,
                                                               L"ErrorCorrectionLevel"),
        DrawingMode(),
        Number<&TQrChoices::CornerThickness, kCornerThicknessRange>(kDialogSection,
                                                                    L"CornerThickness"),
        Color<&TQrChoices::Background>(L"Background"),
        Color<&TQrChoices::Foreground>(L"Foreground"),
        CustomColors<&TQrChoices::BackgroundCustomColors>(L"BackgroundCustomColors"),
        CustomColors<&TQrChoices::ForegroundCustomColors>(L"ForegroundCustomColors"),
        Number<&TQrChoices::DotSize, kDotSizeRange>(kDialogSection, L"DotSize"),
        Folder(),
        SaveFileType(),
        Number<&TQrChoices::PreviewWidth>(kPreviewSection, L"Width"),
        Number<&TQrChoices::PreviewHeight>(kPreviewSection, L"Height"),
        Coordinate<&TQrChoices::PreviewLeft>(L"Left"),
        Coordinate<&TQrChoices::PreviewTop>(L"Top"),
        Maximized(),
    };
    return keys;
}

}  // namespace

EQrSettingsUnreadable::EQrSettingsUnreadable(const std::u16string& file, DWORD errorCode)
    : Exception(u"The settings file \"" + file +
                u"\" cannot be read, so this opening starts from the defaults and leaves the "
                u"file as it is: " +
                SystemErrorText(errorCode) + u".") {}

std::u16string QrSettingsFile(const std::u16string& configFolder) {
    if (configFolder.empty()) return {};
    const char16_t last = configFolder.back();
    return configFolder + (last == u'\\' || last == u'/' ? u"" : u"\\") + u"Pixelgram.ini";
}

TQrChoices ReadQrSettings(const std::u16string& file) {
    TQrChoices choices;
    if (file.empty()) return choices;
    // Held open while the values are read, sharing everything the profile functions need: no
    // other program can take the file for itself between the check and the reading.
    HANDLE opened = CreateFileW(Wide(file), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return choices;
        throw EQrSettingsUnreadable(file, error);
    }
    const TFileHandle held(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(held.get(), &size) || size.QuadPart > LONGLONG{kLargestFile}) {
        return choices;
    }
    for (const TKey& key : Keys()) key.Read(ReadValue(file, key.Section, key.Name), choices);
    // A size needs both sides; whether it fits the screen is for the preview window to judge.
    if (choices.PreviewWidth <= 0 || choices.PreviewHeight <= 0) {
        choices.PreviewWidth = 0;
        choices.PreviewHeight = 0;
    }
    // So does a place: whether it is on a screen, the preview window judges when it opens.
    if (choices.PreviewLeft == TQrChoices::kNoPlace || choices.PreviewTop == TQrChoices::kNoPlace) {
        choices.PreviewLeft = TQrChoices::kNoPlace;
        choices.PreviewTop = TQrChoices::kNoPlace;
    }
    return choices;
}

void WriteQrSettings(const std::u16string& file, const TQrChoices& choices) {
    MakeUnicodeFile(file);
    for (const wchar_t* section : {kDialogSection, kPreviewSection}) {
        TSectionText values;
        for (const TKey& key : Keys()) {
            if (key.Section == section) values.Add(key.Name, key.Write(choices));
        }
        WriteSection(file, section, values);
    }
}
