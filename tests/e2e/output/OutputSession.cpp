#include "OutputSession.h"

#include <algorithm>
#include <cstring>

#include "QRFormResources.h"

namespace pixelgram {

namespace {

// The common dialog's controls (the system's dialog template IDs).
constexpr int kFileNameCombo = 0x47C;  // cmb13, editable
constexpr int kFileNameEdit = 0x480;   // edt1, in older layouts
constexpr int kFileTypeCombo = 0x470;  // cmb1

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Null when neither control exists, which WaitForSaveDialog takes to mean that the dialog is still
// being built.
HWND FileNameControl(HWND saveDialog) {
    HWND control = GetDlgItem(saveDialog, kFileNameCombo);
    return control != nullptr ? control : GetDlgItem(saveDialog, kFileNameEdit);
}

}  // namespace

// Under Wine the process handle of a Linux program cannot be waited for, so the script
// reports its end by leaving its exit code in a file.
bool RunShell(const std::string& script, DWORD timeout) {
    static int counter = 0;
    const std::string done =
        "/tmp/pixelgram-shell-" + UniqueStem() + "-" + std::to_string(++counter);
    // The subshell keeps an "exit" in the script from skipping the echo. The code is written to a
    // .part file and then renamed, so the marker appears with its content complete. The whole text
    // goes between double quotes on the command line, so scripts quote their paths with single
    // quotes.
    const std::string wrapped =
        "(" + script + "); echo $? > '" + done + ".part' && mv '" + done + ".part' '" + done + "'";
    if (!StartProgram(L"/bin/sh -c \"" + Widen(wrapped) + L"\"")) return false;
    const std::wstring marker = hostdriver::WinePath(done);
    std::string code;
    // An empty read counts as "not finished yet". A time-out ends the waiting, not the script,
    // which may still be running when this returns false.
    const bool finished = WaitUntil(
        [&] {
            code = ReadFileBytes(marker);
            return !code.empty();
        },
        timeout);
    DeleteFileW(marker.c_str());
    // echo ends the code with a line feed, so success is exactly "0\n"; a script that ends in
    // false leaves "1\n".
    return finished && code == "0\n";
}

namespace {

struct TFindOwned {
    HWND owner;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match; without a match found keeps the null it
// started with.
BOOL CALLBACK FindOwned(HWND window, LPARAM context) {
    auto& find = *reinterpret_cast<TFindOwned*>(context);
    if (GetWindow(window, GW_OWNER) != find.owner || !IsWindowVisible(window)) return TRUE;
    find.found = window;
    return FALSE;
}

}  // namespace

TScratchFolder::TScratchFolder(const std::string& name)
    : unix_("/tmp/pixelgram-" + name + "-" + UniqueStem()) {
    RunShell("rm -rf '" + unix_ + "' && mkdir -p '" + unix_ + "'");
}

TScratchFolder::~TScratchFolder() {
    // An immutable folder from MakeReadOnlyFolder would resist rm, so the flag is cleared first.
    // The semicolon lets the removal run even where chattr fails.
    RunShell("chattr -R -i '" + unix_ + "' 2>/dev/null; rm -rf '" + unix_ + "'");
}

bool TScratchFolder::MakeReadOnlyFolder(const std::string& name) const {
    const std::string folder = Unix(name);
    // The negated touch makes success mean that creating a file was really refused. If chattr
    // fails, the && chain stops there and the result is false.
    return RunShell("mkdir -p '" + folder + "' && chattr +i '" + folder + "' && ! touch '" +
                    folder + "/probe' 2>/dev/null");
}

std::wstring TScratchFolder::Windows(const std::string& file) const {
    return hostdriver::WinePath(Unix(file));
}

std::vector<std::string> TScratchFolder::Entries(const std::string& subFolder) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const std::string folder = subFolder.empty() ? unix_ : Unix(subFolder);
    // A folder that cannot be listed gives the same empty list as an empty one.
    HANDLE find = FindFirstFileW((hostdriver::WinePath(folder) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The file system lists names in an order of its own; sorting lets tests compare the list with
    // a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

TSmallDrive::TSmallDrive(const TScratchFolder& folder, const std::string& name)
    : unix_(folder.Unix(name)) {
    const std::string mount = "mount -t tmpfs -o size=512k tmpfs '" + unix_ + "'";
    // Mounting is tried directly first, then through sudo, where -n makes it fail instead of
    // waiting for a password. mounted_ becomes true only when both the folder and the mount
    // succeeded.
    mounted_ = RunShell("mkdir -p '" + unix_ + "'") &&
               RunShell("(" + mount + " || sudo -n " + mount + ") 2>/dev/null");
}

// The drive must be destroyed before its scratch folder, because rm cannot remove a folder that is
// still a mount point. Declaring it after the folder gives that order.
TSmallDrive::~TSmallDrive() {
    if (mounted_)
        RunShell("(umount '" + unix_ + "' || sudo -n umount '" + unix_ + "') 2>/dev/null");
}

// Call this only when Mounted() is true: otherwise the path is a plain folder and the zeros go to
// the file system that holds /tmp.
bool TSmallDrive::Fill() const {
    // cat is meant to end in a "no space" error, so its result is ignored; the append that follows
    // has to fail to show that the drive is full.
    RunShell("cat /dev/zero > '" + unix_ + "/filler' 2>/dev/null");
    return !RunShell("echo more >> '" + unix_ + "/filler' 2>/dev/null");
}

std::wstring SystemErrorWords(DWORD code) {
    wchar_t text[512] = {};
    // No arguments are passed for placeholders such as %1, so they have to be left as they are. If
    // the call fails, the buffer stays zeroed and the result is empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, 512, nullptr);
    std::wstring words = text;
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    return words;
}

// The text is read before OK is pressed, while the box still exists. A box that does not close in
// time also gives an empty result.
std::wstring AnswerMessage(HWND owner) {
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = OwnedWindow(owner)) != nullptr; })) return {};
    const std::wstring text = MessageBoxText(box);
    PressButton(box, IDOK);
    return WaitForClose(box) ? text : std::wstring();
}

HWND OwnedWindow(HWND owner) {
    TFindOwned find{owner, nullptr};
    EnumWindows(&FindOwned, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

HWND WaitForSaveDialog(hostdriver::TEditorProcess& host) {
    HWND dialog = host.WaitForWindow(L"Save As");
    // Ready once its controls exist.
    if (dialog != nullptr &&
        !WaitUntil([&] { return FileNameControl(dialog) != nullptr && IsWindowEnabled(dialog); }))
        return nullptr;
    return dialog;
}

std::wstring SaveDialogFileName(HWND saveDialog) {
    return hostdriver::WindowText(FileNameControl(saveDialog));
}

// The list counts from 0 and filter entries from 1. With nothing selected CB_GETCURSEL gives -1,
// so the result is 0.
int SaveDialogFileType(HWND saveDialog) {
    return static_cast<int>(
               SendMessageW(GetDlgItem(saveDialog, kFileTypeCombo), CB_GETCURSEL, 0, 0)) +
           1;
}

void TypeSaveFileName(HWND saveDialog, const std::wstring& name) {
    SendMessageW(FileNameControl(saveDialog), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(name.c_str()));
}

void ChooseSaveFileType(HWND saveDialog, int entry) {
    HWND list = GetDlgItem(saveDialog, kFileTypeCombo);
    // CB_SETCURSEL does not notify the parent, so without the messages below the dialog would not
    // learn of the change. Entry 2 is index 1.
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
    // What the list sends when the user picks an entry: the change, then its confirmation.
    for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
        SendMessageW(saveDialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, notification),
                     reinterpret_cast<LPARAM>(list));
    }
}

// Posted, not sent: the click may bring up the overwrite question, and a sent message would block
// here until somebody answered it.
void PressSave(HWND saveDialog) { PostMessageW(GetDlgItem(saveDialog, IDOK), BM_CLICK, 0, 0); }

void PressEnterInFileName(HWND saveDialog) {
    HWND control = FileNameControl(saveDialog);
    // A combo box keeps its text in an Edit child, and that child takes the keys. When the control
    // is already the plain edit field there is no child, and it is used itself.
    HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
    if (edit == nullptr) edit = control;
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    // The lParam of a key release: repeat count 1, with the top two bits saying that the key was
    // down and is now going up.
    PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
}

bool WaitUntilIdle(HWND window) {
    DWORD_PTR answer = 0;
    // WM_NULL does nothing in the receiver, so an answer shows just that its thread is handling
    // messages again. The result is false after kWait without one.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, hostdriver::kWait, &answer) != 0;
}

bool WaitForClose(HWND window, DWORD timeout) {
    // A hidden window counts as closed too, since a dialog can vanish from the screen before its
    // handle is destroyed.
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout);
}

TSaveOutcome CompleteSaveDialog(hostdriver::TEditorProcess&, HWND saveDialog,
                                const std::wstring& name, std::optional<int> fileType) {
    if (fileType) ChooseSaveFileType(saveDialog, *fileType);
    // The name goes in after the type, so anything the dialog does to the field on a type change
    // is overwritten.
    TypeSaveFileName(saveDialog, name);
    PressSave(saveDialog);
    // Either the dialog closes or it asks whether to replace the file.
    HWND question = nullptr;
    // Closing is tested first; while the dialog is still up, any visible window it owns is taken
    // as its question. If neither happens in time, the outcome goes back with Closed false.
    const bool settled = WaitUntil([&] {
        if (!IsWindow(saveDialog) || !IsWindowVisible(saveDialog)) return true;
        question = OwnedWindow(saveDialog);
        return question != nullptr;
    });
    TSaveOutcome outcome;
    if (!settled) return outcome;
    if (question != nullptr) {
        outcome.Asked = true;
        outcome.Question = MessageBoxText(question);
        PressButton(question, IDYES);
    }
    outcome.Closed = WaitForClose(saveDialog);
    return outcome;
}

TSaveOutcome SaveThroughDialog(hostdriver::TEditorProcess& host, HWND qrDialog,
                               const std::wstring& name, std::optional<int> fileType) {
    // Posted so that this thread stays free to drive the dialog that the click opens.
    PostMessageW(GetDlgItem(qrDialog, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
    HWND saveDialog = WaitForSaveDialog(host);
    if (saveDialog == nullptr) return {};
    return CompleteSaveDialog(host, saveDialog, name, fileType);
}

std::optional<TPicture> ReadBmp(const std::wstring& path) { return ParseBmp(ReadFileBytes(path)); }

std::optional<TPicture> ClipboardPicture() {
    std::string dib;
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return std::nullopt;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        if (const void* bytes = GlobalLock(data)) {
            dib.assign(static_cast<const char*>(bytes), GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    // As a file: the file header in front, the pixels after the 40-byte header and the palette.
    BITMAPINFOHEADER info{};
    std::memcpy(&info, dib.data(), sizeof info);
    const DWORD colors =
        info.biBitCount <= 8 ? (info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount) : 0;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof(BITMAPINFOHEADER) + colors * 4);
    file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
    return ParseBmp(std::string(reinterpret_cast<const char*>(&file), sizeof file) + dib);
}

std::optional<TPicture> ClipboardSystemBitmap() {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return std::nullopt;
    std::optional<TPicture> picture;
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info) != 0) {
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof request.bmiHeader;
        request.bmiHeader.biWidth = info.bmWidth;
        request.bmiHeader.biHeight = -info.bmHeight;  // top row first
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        picture.emplace();
        picture->Width = info.bmWidth;
        picture->Height = info.bmHeight;
        picture->Pixels.resize(size_t(info.bmWidth) * size_t(info.bmHeight));
        HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), picture->Pixels.data(),
                                   &request, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (rows != info.bmHeight) picture.reset();
        if (picture)
            for (uint32_t& pixel : picture->Pixels) pixel &= 0xFFFFFF;
    }
    CloseClipboard();
    return picture;
}

std::optional<TPicture> ParseBmp(const std::string& bytes) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    if (bytes.size() < sizeof file + sizeof info) return std::nullopt;
    std::memcpy(&file, bytes.data(), sizeof file);
    std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
    if (file.bfType != 0x4D42 || info.biCompression != BI_RGB ||
        (info.biBitCount != 1 && info.biBitCount != 24 && info.biBitCount != 32) ||
        info.biWidth <= 0 || info.biHeight == 0)
        return std::nullopt;
    TPicture picture;
    picture.Width = info.biWidth;
    picture.Height = std::abs(info.biHeight);
    const size_t bits = info.biBitCount;
    const size_t stride = ((size_t(picture.Width) * bits + 31) / 32) * 4;
    if (file.bfOffBits + stride * size_t(picture.Height) > bytes.size()) return std::nullopt;
    // One bit per pixel: the two colours of the palette after the header.
    uint32_t palette[2] = {};
    if (bits == 1) {
        const size_t at = sizeof file + info.biSize;
        if (info.biClrUsed > 2 || at + 8 > file.bfOffBits) return std::nullopt;
        for (int i = 0; i < 2; ++i) {
            const auto* q = reinterpret_cast<const unsigned char*>(bytes.data()) + at + 4 * i;
            palette[i] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
        }
    }
    picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height));
    for (int32_t y = 0; y < picture.Height; ++y) {
        const int32_t row = info.biHeight > 0 ? picture.Height - 1 - y : y;
        const auto* src =
            reinterpret_cast<const unsigned char*>(bytes.data()) + file.bfOffBits + stride * row;
        for (int32_t x = 0; x < picture.Width; ++x) {
            uint32_t& pixel = picture.Pixels[size_t(y) * size_t(picture.Width) + x];
            if (bits == 1) {
                pixel = palette[(src[x / 8] >> (7 - x % 8)) & 1];
            } else {
                const unsigned char* p = src + size_t(x) * (bits / 8);
                pixel = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
    }
    return picture;
}

bool WriteBmp(const std::wstring& path, const TPicture& picture) {
    const size_t stride = (size_t(picture.Width) * 3 + 3) & ~size_t{3};
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + stride * size_t(picture.Height));
    info.biSize = sizeof info;
    info.biWidth = picture.Width;
    // Negative, so the rows can be written in the top-first order of Pixels.
    info.biHeight = -picture.Height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    // Zero-filled, so the padding at the end of each row needs no writing.
    std::string bytes(file.bfSize, '\0');
    std::memcpy(bytes.data(), &file, sizeof file);
    std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x) {
            const uint32_t pixel = picture.At(x, y);
            char* out = bytes.data() + file.bfOffBits + stride * size_t(y) + size_t(x) * 3;
            out[0] = char(pixel & 0xFF);
            out[1] = char(pixel >> 8 & 0xFF);
            out[2] = char(pixel >> 16 & 0xFF);
        }
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too.
    const bool ok =
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(out);
    return ok;
}

std::optional<std::string> DecodeFile(const std::string& unixPath) {
    const std::string payload = unixPath + ".payload";
    // RunShell returns only success or failure, so the payload travels through a file beside the
    // picture. zbarimg fails when it finds no symbol, which gives nullopt; -Sbinary keeps it from
    // converting the bytes.
    if (!RunShell("zbarimg -q --raw -Sbinary '" + unixPath + "' > '" + payload + "' 2>/dev/null"))
        return std::nullopt;
    std::string text = ReadFileBytes(hostdriver::WinePath(payload));
    DeleteFileW(hostdriver::WinePath(payload).c_str());
    // One line feed at most is removed, so a payload that itself ends in one keeps it.
    if (!text.empty() && text.back() == '\n') text.pop_back();  // zbarimg's line end
    return text;
}

std::optional<TPicture> CaptureScreen(const RECT& rect) {
    const std::string shot = "/tmp/pixelgram-capture-" + UniqueStem() + ".bmp";
    const std::string crop = std::to_string(rect.right - rect.left) + "x" +
                             std::to_string(rect.bottom - rect.top) + "+" +
                             std::to_string(rect.left) + "+" + std::to_string(rect.top);
    // The crop is width x height + left + top: a rectangle from (10, 20) to (110, 70) becomes
    // 100x50+10+20. BMP3 asks for the older BMP header that ParseBmp reads, and +repage drops the
    // crop's offset.
    if (!RunShell("import -window root -crop " + crop + " +repage BMP3:'" + shot + "'"))
        return std::nullopt;
    std::optional<TPicture> picture = ReadBmp(hostdriver::WinePath(shot));
    DeleteFileW(hostdriver::WinePath(shot).c_str());
    return picture;
}

std::optional<TPicture> CaptureClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // The rectangle is passed as its two corner points, and a null target window means screen
    // coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return CaptureScreen(client);
}

std::vector<std::vector<bool>> SampleModules(const TPicture& picture, int32_t left, int32_t top,
                                             int32_t moduleSize, int32_t modules) {
    std::vector<std::vector<bool>> dark(static_cast<size_t>(modules),
                                        std::vector<bool>(static_cast<size_t>(modules)));
    for (int32_t r = 0; r < modules; ++r)
        for (int32_t c = 0; c < modules; ++c) {
            // With left 2 and modules of 10 pixels, column 2 is sampled at x = 2 + 20 + 5 = 27. At
            // checks no bounds, so the whole grid must lie inside the picture.
            const uint32_t pixel = picture.At(left + c * moduleSize + moduleSize / 2,
                                              top + r * moduleSize + moduleSize / 2);
            const int brightness =
                int(pixel >> 16 & 0xFF) + int(pixel >> 8 & 0xFF) + int(pixel & 0xFF);
            // Dark means that the three channels average below 128: 0x808080 adds up to 384 and is
            // light, while pure red adds up to 255 and is dark.
            dark[size_t(r)][size_t(c)] = brightness < 3 * 128;
        }
    return dark;
}

// A run is counted at its first module, the one with no dark neighbour on its left: dark, dark,
// light, dark gives 2. Rows are counted separately, so a bar two rows high is two runs.
int CountRuns(const std::vector<std::vector<bool>>& modules) {
    int runs = 0;
    for (const auto& row : modules)
        for (size_t c = 0; c < row.size(); ++c)
            if (row[c] && (c == 0 || !row[c - 1])) ++runs;
    return runs;
}

}  // namespace pixelgram
