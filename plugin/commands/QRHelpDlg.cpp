#include "QRHelpDlg.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "AboutBoxResources.h"
#include "Application.h"
#include "Module.h"
#include "NppPlugin.h"
#include "PixelLayout.h"
#include "ScopeExit.h"
#include "Utf8.h"
#include "WideText.h"
#include "WinGuards.h"
#include "WindowPlacement.h"

namespace {

// The width of this build, not of Windows: 4-byte pointers give 32, 8-byte pointers 64.
constexpr int kPointerBits = static_cast<int>(sizeof(void*) * 8);

// What the library is built from: one block each, a name line and a licence line, as the
// guide's credits list them; the package holds each one's texts in doc/licenses/<component>/.
struct TCredit {
    const char16_t* Name;
    const char16_t* Licence;
};
constexpr TCredit kCredits[] = {
    {u"GCC runtime libraries (libstdc++, libgcc), linked in",
     u"Copyright (C) Free Software Foundation, Inc.; GNU GPL v3 or later with the GCC Runtime "
     u"Library Exception 3.1"},
    {u"mingw-w64 runtime, linked in",
     u"Copyright (C) the mingw-w64 project; Zope Public License 2.1, parts in the public domain; "
     u"gdtoa Copyright (C) Lucent Technologies and David M. Gay, getopt Copyright (C) Todd C. "
     u"Miller and The NetBSD Foundation, parts of the math library Copyright (C) Sun "
     u"Microsystems, each under its permission notice"},
    {u"winpthreads, linked in",
     u"Copyright (C) the mingw-w64 project, Lockless Inc.; MIT licence and Modified BSD licence"},
    {u"libjpeg-turbo, linked in: this software is based in part on the work of the "
     u"Independent JPEG Group",
     u"Copyright (C) the libjpeg-turbo project, the Independent JPEG Group and others; IJG "
     u"licence, Modified (3-clause) BSD licence, zlib licence (SIMD extensions, in the x64 DLL)"},
    {u"libpng, linked in",
     u"Copyright (C) 1995-2022 The PNG Reference Library Authors (Cosmin Truta, Glenn "
     u"Randers-Pehrson and others); PNG Reference Library License version 2"},
    {u"zlib, linked in", u"Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler; zlib licence"},
    {u"zbar's QR code reader, linked in",
     u"Copyright (C) 2007-2009 Jeff Brown, QR code reader Copyright (C) 1999-2009 Timothy B. "
     u"Terriberry; GNU LGPL v2.1 or later"},
};

// Widens each char to one UTF-16 unit without decoding, which is right only for ASCII.
std::u16string FromAscii(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string ModuleFileName() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(ThisModule(), name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A name that does not fit is cut and the buffer's size returned, so only a length below
        // the size proves the name whole. Otherwise the buffer doubles, 260 to 520 and so on, and
        // the call is repeated.
        if (length < name.size()) return std::u16string(name.begin(), name.begin() + length);
        name.resize(name.size() * 2);
    }
}

// The folder the library was loaded from, with its last separator.
std::u16string ModuleFolder() {
    const std::u16string file = ModuleFileName();
    const size_t separator = file.find_last_of(u"\\/");
    // The separator is kept so that callers can append a file name directly.
    return separator == std::u16string::npos ? std::u16string() : file.substr(0, separator + 1);
}

// A text file's bytes as UTF-16 (licence files are ASCII or UTF-8); empty when unreadable.
std::u16string ReadTextFile(const std::u16string& fileName) {
    HANDLE opened = CreateFileW(Wide(fileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return {};
    const TFileHandle file(opened);
    std::string bytes;
    char chunk[16384];
    DWORD read = 0;
    // A successful read of 0 bytes marks the end of the file. The chunks are gathered before
    // conversion, because a UTF-8 character may straddle two of them.
    while (ReadFile(opened, chunk, sizeof(chunk), &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    return Utf8ToUtf16(bytes);
}

// The files under a folder and its subfolders, as paths relative to it, sorted.
void AddFilesUnder(const std::u16string& root, const std::u16string& relative,
                   std::vector<std::u16string>& files) {
    WIN32_FIND_DATAW found{};
    // The pattern is made by plain joining, so root and relative must each end with a separator or
    // be empty.
    HANDLE first = FindFirstFileW(Wide(root + relative + u"*"), &found);
    if (first == INVALID_HANDLE_VALUE) return;
    const TFindHandle search(first);
    std::vector<std::u16string> names, folders;
    do {
        const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.push_back(relative + name);
        } else if (name != u"." && name != u"..") {
            folders.push_back(relative + name + u"\\");
        }
    } while (FindNextFileW(first, &found));
    // The search promises no order, so each level is sorted by itself: a folder's own files come
    // first, then its subfolders in turn with everything below them.
    std::sort(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    files.insert(files.end(), names.begin(), names.end());
    for (const std::u16string& folder : folders) AddFilesUnder(root, folder, files);
}

// The box that is open, for a second About to bring forward.
TQRHelpDlg* openBox = nullptr;

}  // namespace

// Asks for the size of the version resource, loads it and looks up its root block, the fixed
// record. Failure at any of these steps gives an empty string.
std::u16string ReadVersionText(const std::u16string& fileName) {
    const auto* file = Wide(fileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (size == 0) return {};
    std::vector<BYTE> buffer(size);
    if (!GetFileVersionInfoW(file, 0, size, buffer.data())) return {};
    // This will point into buffer, not to a copy, so buffer must live until the numbers are
    // formatted.
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
        info == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u (%d-bit)",
                  static_cast<unsigned>(HIWORD(info->dwFileVersionMS)),
                  static_cast<unsigned>(LOWORD(info->dwFileVersionMS)),
                  static_cast<unsigned>(HIWORD(info->dwFileVersionLS)),
                  static_cast<unsigned>(LOWORD(info->dwFileVersionLS)), kPointerBits);
    return FromAscii(text);
}

TQRHelpDlg::TQRHelpDlg()
    : TForm(IDD_ABOUTBOX),
      VersionText(ReadVersionText(ModuleFileName())),
      mmoText(Bind<TMemo>(IDC_ABOUTTEXT)),
      btnHomePage(Bind<TButton>(IDOK)),
      btnLicences(Bind<TButton>(IDC_ABOUTLICENCES)),
      btnClose(Bind<TButton>(IDCANCEL)) {
    LayOutInPixels(IDD_ABOUTBOX);
    // Without a plugin object the box still opens, with no name in its caption.
    const std::u16string name = Plugin != nullptr ? Plugin->DisplayName : std::u16string();
    SetWindowTextW(Handle(), Wide(u"About " + name));
    // The licence texts run to hundreds of kilobytes: no limit but memory.
    SendMessageW(mmoText.Handle(), EM_SETLIMITTEXT, 0, 0);
    mmoText.SetLines(MessageText());
    // Setting a modal result is what ends the loop in Execute; the handler itself opens nothing.
    btnHomePage.OnClick = [this](TControl&) { SetModalResult(mrOk); };
    btnLicences.OnClick = [this](TControl&) { btnLicencesClick(); };
    btnClose.OnClick = [this](TControl&) { Close(); };
    // Any result other than mrNone ends the loop, and mrCancel ends it without opening the home
    // page.
    OnCloseQuery = [this](TForm&, bool&) { SetModalResult(mrCancel); };
}

const std::u16string& TQRHelpDlg::HomePage() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::u16string page = FromAscii(PIXELGRAM_HOMEPAGE);
    return page;
}

std::u16string TQRHelpDlg::MessageText() const {
    std::u16string text = u"Version " + VersionText + u"\r\n";
    text += u"Pixelgram, Copyright (C) 2026 The Pixelgram authors, GNU GPL v3 or later\r\n";
    text += u"\r\n";
    text += u"Using:\r\n";
    for (const TCredit& credit : kCredits) {
        text += std::u16string(credit.Name) + u"\r\n";
        text += std::u16string(credit.Licence) + u"\r\n";
        text += u"\r\n";
    }
    text += u"Home page: " + HomePage() + u"\r\n";
    return text;
}

std::u16string TQRHelpDlg::LicenceText() const {
    const std::u16string folder = ModuleFolder();
    std::vector<std::u16string> files;
    // Checked first because the loop below writes a heading for every listed name, even when the
    // file cannot be read. Adding it before the folder search also puts it at the top.
    if (GetFileAttributesW(Wide(folder + u"LICENSE")) != INVALID_FILE_ATTRIBUTES) {
        files.push_back(u"LICENSE");
    }
    AddFilesUnder(folder, u"doc\\licenses\\", files);
    if (files.empty()) {
        return u"The licence texts come with the Pixelgram package: LICENSE, and the licences "
               u"of the components in its doc\\licenses folder. This copy of Pixelgram was "
               u"installed without them.";
    }
    std::u16string text;
    for (const std::u16string& file : files) {
        text += u"==== " + file + u" ====\r\n\r\n" + ReadTextFile(folder + file) + u"\r\n\r\n";
    }
    return text;
}

void TQRHelpDlg::btnLicencesClick() {
    showingLicences_ = !showingLicences_;
    mmoText.SetLines(showingLicences_ ? LicenceText() : MessageText());
    SetWindowTextW(btnLicences.Handle(), showingLicences_ ? L"Cr&edits" : L"&Licences");
}

// Only ever shrinks the box. The overshoot is measured per axis: a frame 900 wide on a work area
// 800 wide gives shrinkX 100, while one that fits gives 0.
void TQRHelpDlg::FitWorkArea(HWND anchor) {
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    // With no anchor, the box's own position decides which monitor counts.
    RECT around = frame;
    if (anchor != nullptr) GetWindowRect(anchor, &around);
    const RECT work = WorkAreaAt(around);
    const LONG shrinkX = std::max<LONG>(0, (frame.right - frame.left) - (work.right - work.left));
    const LONG shrinkY = std::max<LONG>(0, (frame.bottom - frame.top) - (work.bottom - work.top));
    if (shrinkX == 0 && shrinkY == 0) return;
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left - shrinkX,
                 frame.bottom - frame.top - shrinkY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The text gives up the room; the buttons keep their size below it, Close at the right.
    const auto move = [this](TControl& control, LONG dx, LONG dy, LONG dw, LONG dh) {
        RECT rect{};
        GetWindowRect(control.Handle(), &rect);
        // GetWindowRect answers in screen coordinates, but a child is placed in its parent's
        // client coordinates. Both corners are converted, hence 2 points.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
        SetWindowPos(control.Handle(), nullptr, rect.left + dx, rect.top + dy,
                     rect.right - rect.left + dw, rect.bottom - rect.top + dh,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // With shrinkY 100 the text loses 100 pixels of height and all three buttons move up by 100.
    // Only Close also moves left, staying by the right edge.
    move(mmoText, 0, 0, -shrinkX, -shrinkY);
    move(btnHomePage, 0, -shrinkY, 0, 0);
    move(btnLicences, 0, -shrinkY, 0, 0);
    move(btnClose, -shrinkX, -shrinkY, 0, 0);
}

bool TQRHelpDlg::BringOpenBoxForward() {
    // Callers can ask this before creating a form, as the About command does, so no second window
    // is built for nothing.
    if (openBox == nullptr) return false;
    SetForegroundWindow(openBox->Handle());
    return true;
}

void TQRHelpDlg::Execute(HWND anchor) {
    // One box at a time: a second About brings the open one forward.
    if (BringOpenBoxForward()) return;
    openBox = this;
    const TScopeExit closed([this] {
        openBox = nullptr;
        Hide();
    });
    // Owned, it stays above the window it was opened from (a stay-on-top one included), and
    // an owned window leaves its owner usable.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(anchor));
    FitWorkArea(anchor);
    CentreOnWindow(Handle(), anchor);
    SetModalResult(mrNone);
    Show();
    SetForegroundWindow(Handle());
    SetFocus(btnClose.Handle());
    while (ModalResult() == mrNone) {
        if (!Application.HandleMessage()) {
            // The editor is closing: end here and leave the quit to the loop outside.
            SetModalResult(mrCancel);
            PostQuitMessage(static_cast<int>(Application.QuitCode()));
        }
    }
    if (ModalResult() == mrOk) OpenHomePage();
}

void TQRHelpDlg::OpenHomePage() {
    ShellExecuteW(nullptr, L"Open", Wide(HomePage()), nullptr, nullptr, SW_SHOWNORMAL);
}
