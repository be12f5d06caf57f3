#pragma once
// Whole-program tests of saving and copying: the system's "Save As" dialog driven as a user
// would (type the name, choose the type, press Save, answer the overwrite question), the
// pictures a user takes away read back (BMP files, metafiles, the screen) and decoded with
// zbarimg, and the other programs that read them. Every wait has a time-out.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PixelgramSession.h"

namespace pixelgram {

// A folder of its own under /tmp for one test, removed with everything in it at the end.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& name);
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::string& Unix() const { return unix_; }
    std::string Unix(const std::string& file) const { return unix_ + "/" + file; }
    std::wstring Windows(const std::string& file) const;
    // The names in the folder (or in one of its sub-folders), sorted.
    std::vector<std::string> Entries(const std::string& subFolder = "") const;
    // Makes a sub-folder in which nobody, root included, can create a file (an immutable
    // folder); false where the file system does not allow that.
    bool MakeReadOnlyFolder(const std::string& name) const;

private:
    std::string unix_;
};

// A small drive of its own: a tmpfs mounted on a new sub-folder of a scratch folder (which
// needs root, or sudo without a password), unmounted at the end, for a test to fill up.
class TSmallDrive {
public:
    TSmallDrive(const TScratchFolder& folder, const std::string& name);
    ~TSmallDrive();
    TSmallDrive(const TSmallDrive&) = delete;
    TSmallDrive& operator=(const TSmallDrive&) = delete;
    bool Mounted() const { return mounted_; }
    // Fills what is left of it; true when not one byte more fits.
    bool Fill() const;

private:
    std::string unix_;
    bool mounted_ = false;
};

// The system's own words for an error code, without the closing full stop.
std::wstring SystemErrorWords(DWORD code);

// Waits for the message box that owner owns (a failed save's, a refusal), and closes it with
// OK; its text, empty when none came.
std::wstring AnswerMessage(HWND owner);

// ---- The "Save As" dialog of the editor's process ----

HWND WaitForSaveDialog(hostdriver::TEditorProcess& host);
// A visible window that owner owns (the save dialog's questions and complaints), or null.
HWND OwnedWindow(HWND owner);
// The file-name field's text and the chosen type (filter entries numbered from 1).
std::wstring SaveDialogFileName(HWND saveDialog);
int SaveDialogFileType(HWND saveDialog);
void TypeSaveFileName(HWND saveDialog, const std::wstring& name);
void ChooseSaveFileType(HWND saveDialog, int entry);
void PressSave(HWND saveDialog);
// The Enter key in the file-name field, as the keyboard sends it.
void PressEnterInFileName(HWND saveDialog);
// Waits until the window's thread has done what it was doing (a save after its dialog closed):
// it answers a message of ours only then. Reading a file the save replaces while it does so
// would make the replacing fail.
bool WaitUntilIdle(HWND window);
// Waits until the window is gone.
bool WaitForClose(HWND window, DWORD timeout = hostdriver::kWait);

struct TSaveOutcome {
    bool Closed = false;  // the save dialog closed
    bool Asked = false;   // it asked something, the overwrite question (answered Yes)
    std::wstring Question;
};
// Presses the QR dialog's "Save..." button and saves under name: the type is chosen when
// fileType is given, the overwrite question answered with Yes when it comes.
TSaveOutcome SaveThroughDialog(hostdriver::TEditorProcess& host, HWND qrDialog,
                               const std::wstring& name,
                               std::optional<int> fileType = std::nullopt);
// The save dialog's steps after it has opened (so a test can open it from the preview).
TSaveOutcome CompleteSaveDialog(hostdriver::TEditorProcess& host, HWND saveDialog,
                                const std::wstring& name,
                                std::optional<int> fileType = std::nullopt);

// Runs a shell script of the machine and waits for it to end; true when it succeeded.
bool RunShell(const std::string& script, DWORD timeout = 30000);

// ---- Pictures ----

struct TPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, top row first
    uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(y) * size_t(Width) + x]; }
};
// An uncompressed BMP file of 24 or 32 bits per pixel, or of 1 with a palette of two colours;
// nothing when the file is not one.
std::optional<TPicture> ReadBmp(const std::wstring& path);
std::optional<TPicture> ParseBmp(const std::string& bytes);
// The clipboard's CF_DIB as this process reads it.
std::optional<TPicture> ClipboardPicture();
// The clipboard's CF_BITMAP, which the system makes from the CF_DIB, as this process reads it.
std::optional<TPicture> ClipboardSystemBitmap();
bool WriteBmp(const std::wstring& path, const TPicture& picture);
// The symbol's payload as zbarimg reads it from a picture file (Unix path).
std::optional<std::string> DecodeFile(const std::string& unixPath);
// A rectangle of the screen (screen coordinates), as the X server shows it.
std::optional<TPicture> CaptureScreen(const RECT& rect);
// The window's client area as it is on the screen.
std::optional<TPicture> CaptureClient(HWND window);
// The dark modules of a picture of a grid: one sample at each module's centre.
std::vector<std::vector<bool>> SampleModules(const TPicture& picture, int32_t left, int32_t top,
                                             int32_t moduleSize, int32_t modules);
// Maximal horizontal runs of dark modules.
int CountRuns(const std::vector<std::vector<bool>>& modules);

}  // namespace pixelgram
