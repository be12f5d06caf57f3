/*
 * Puts a recorder's command line in place of the machine-wide open commands for https and http
 * while an object lives. The constructor saves each old command before overwriting it and the
 * destructor writes the saved ones back. The recorder appends to a file of the object's own, which
 * Opened reads.
 */
#include "RecordedBrowser.h"

#include "PixelgramSession.h"

namespace pixelgram {

namespace {

std::wstring ReadCommand(const std::wstring& key) {
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size);
    return value;
}

void WriteCommand(const std::wstring& key, const std::wstring& command) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, command.c_str(),
                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

TRecordedBrowser::TRecordedBrowser(const std::wstring& recorder) {
    file_ = hostdriver::WinePath("/tmp/pixelgram-opened-" + UniqueStem() + ".txt");
    DeleteFileW(file_.c_str());
    // The shell puts the address in place of %1; the quotes keep paths with spaces whole.
    const std::wstring command = L"\"" + recorder + L"\" \"" + file_ + L"\" \"%1\"";
    for (const wchar_t* scheme : {L"https", L"http"}) {
        const std::wstring key =
            std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
        saved_.push_back({key, ReadCommand(key)});
        WriteCommand(key, command);
    }
}

TRecordedBrowser::~TRecordedBrowser() {
    for (const auto& [key, value] : saved_) WriteCommand(key, value);
    DeleteFileW(file_.c_str());
}

std::string TRecordedBrowser::Opened() const { return ReadFileBytes(file_); }

}  // namespace pixelgram
