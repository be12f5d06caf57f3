#include "QrSettings.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "OSError.h"
#include "ReplacingFile.h"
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
    void Add(const wchar_t* key, int value) { Add(key, std::to_wstring(value)); }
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

TQrSettings ReadQrSettings(const std::u16string& file) {
    TQrSettings settings;
    if (file.empty()) return settings;
    // Held open while the values are read, sharing everything the profile functions need: no
    // other program can take the file for itself between the check and the reading.
    HANDLE opened = CreateFileW(Wide(file), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return settings;
        throw EQrSettingsUnreadable(file, error);
    }
    const TFileHandle held(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(held.get(), &size) || size.QuadPart > LONGLONG{kLargestFile}) {
        return settings;
    }
    auto dialog = [&](const wchar_t* key) { return ReadValue(file, kDialogSection, key); };
    auto preview = [&](const wchar_t* key) { return ReadValue(file, kPreviewSection, key); };
    ReadNumber(dialog(L"Encoding"), settings.Encoding);
    ReadNumber(dialog(L"QuietZone"), settings.QuietZone);
    ReadNumber(dialog(L"ErrorCorrectionLevel"), settings.ErrorCorrectionLevel);
    ReadNumber(dialog(L"DrawingMode"), settings.DrawingMode);
    ReadNumber(dialog(L"CornerThickness"), settings.CornerThickness);
    ReadColor(dialog(L"Background"), settings.Background);
    ReadColor(dialog(L"Foreground"), settings.Foreground);
    ReadCustomColors(dialog(L"BackgroundCustomColors"), settings.BackgroundCustomColors);
    ReadCustomColors(dialog(L"ForegroundCustomColors"), settings.ForegroundCustomColors);
    ReadNumber(dialog(L"DotSize"), settings.DotSize);
    const std::wstring folder = dialog(L"SaveFolder");
    settings.SaveFolder.assign(folder.begin(), folder.end());
    ReadNumber(dialog(L"SaveFileType"), settings.SaveFilterIndex);
    ReadNumber(preview(L"Width"), settings.PreviewWidth);
    ReadNumber(preview(L"Height"), settings.PreviewHeight);
    const std::wstring maximized = preview(L"Maximized");
    if (maximized == L"0" || maximized == L"1") settings.PreviewMaximized = maximized == L"1";
    return settings;
}

void WriteQrSettings(const std::u16string& file, const TQrSettings& settings) {
    MakeUnicodeFile(file);
    TSectionText dialog;
    dialog.Add(L"Encoding", settings.Encoding);
    dialog.Add(L"QuietZone", settings.QuietZone);
    dialog.Add(L"ErrorCorrectionLevel", settings.ErrorCorrectionLevel);
    dialog.Add(L"DrawingMode", settings.DrawingMode);
    dialog.Add(L"CornerThickness", settings.CornerThickness);
    dialog.Add(L"Background", FormatColor(settings.Background));
    dialog.Add(L"Foreground", FormatColor(settings.Foreground));
    dialog.Add(L"BackgroundCustomColors", FormatCustomColors(settings.BackgroundCustomColors));
    dialog.Add(L"ForegroundCustomColors", FormatCustomColors(settings.ForegroundCustomColors));
    dialog.Add(L"DotSize", settings.DotSize);
    dialog.Add(L"SaveFolder", std::wstring(settings.SaveFolder.begin(), settings.SaveFolder.end()));
    dialog.Add(L"SaveFileType", settings.SaveFilterIndex);
    WriteSection(file, kDialogSection, dialog);
    TSectionText preview;
    preview.Add(L"Width", settings.PreviewWidth);
    preview.Add(L"Height", settings.PreviewHeight);
    preview.Add(L"Maximized", settings.PreviewMaximized ? 1 : 0);
    WriteSection(file, kPreviewSection, preview);
}
