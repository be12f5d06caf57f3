#pragma once
// The shell's handler for web addresses, replaced while a test runs by a recorder program
// (UrlRecorder OUTFILE URL) that writes each address it is asked to open to a file.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace pixelgram {

class TRecordedBrowser {
public:
    // recorder: the recorder program's Windows path.
    explicit TRecordedBrowser(const std::wstring& recorder);
    // Puts the previous handlers back.
    ~TRecordedBrowser();
    TRecordedBrowser(const TRecordedBrowser&) = delete;
    TRecordedBrowser& operator=(const TRecordedBrowser&) = delete;
    // The addresses opened so far, one a line.
    std::string Opened() const;

private:
    std::wstring file_;
    std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

}  // namespace pixelgram
