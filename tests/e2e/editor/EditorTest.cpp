// Pixelgram in the real Notepad++, installed from its package and used as a user would: its
// menu and toolbar button in light and dark mode, the selection as the real editing component
// hands it out, the messages for selections it cannot use, saving, copying and the preview
// window, the about box, the editor closed while Pixelgram's windows are open, the dialog's
// layout at a higher display resolution, the largest pictures, and the package of the other
// width refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AboutBoxResources.h"
#include "EditorSession.h"
#include "OutputSession.h"
#include "PixelgramSession.h"
#include "ProbeClient.h"
#include "QRFormResources.h"
#include "RecordedBrowser.h"

using namespace editor;
using namespace pixelgram;

namespace {

constexpr DWORD kExitWait = 5000;  // ms: how long a user waits for the editor to go away

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Closes the QR dialog as its close box does, and waits until it has gone.
bool CloseDialog(HWND dialog) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return WaitForClose(dialog);
}

HWND OpenPreviewWindow(TEditor& npp, HWND dialog, const std::wstring& caption) {
    HWND box = GetDlgItem(dialog, IDC_PBPREVIEW);
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    return npp.WaitForWindow(caption);
}

TEST(PixelgramInNotepadPlusPlus, MenuAndToolbarButtonInLightAndDarkMode) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark mode" : "light mode");
        TEditor npp({.DarkMode = dark});
        ASSERT_TRUE(npp.Ready());
        EXPECT_EQ(npp.Ask({L"dark"}), dark ? "1" : "0");
        std::vector<std::string> entries;
        const std::vector<TMenuItem> menu = npp.PluginsMenu();
        for (size_t i = 0; i < menu.size(); ++i) {
            if (menu[i].Depth != 0 || menu[i].Text != "Pixelgram") continue;
            EXPECT_EQ(menu[i].Id, -1);  // a submenu
            for (size_t j = i + 1; j < menu.size() && menu[j].Depth == 1; ++j)
                entries.push_back(menu[j].Id == 0 ? "---" : menu[j].Text);
        }
        // The decode commands between separators, which the editor made of entries without
        // a routine.
        EXPECT_EQ(entries, (std::vector<std::string>{
                               "&Encode selection to QR code", "---",
                               "Decode QR code from &clipboard", "Decode QR codes on &screen",
                               "Decode QR code from &file...", "---", "&About..."}));
        const int encode = npp.PixelgramCommand("&Encode selection to QR code");
        ASSERT_NE(encode, 0);
        // The button for the encode command, with an image of its own; none for About.
        const std::string toolbar = npp.Ask({L"toolbar"}).value_or("");
        const size_t button = toolbar.find(std::to_string(encode) + "\t");
        ASSERT_NE(button, std::string::npos) << toolbar;
        EXPECT_GE(std::atoi(toolbar.c_str() + toolbar.find('\t', button) + 1), 0);
        EXPECT_EQ(toolbar.find(std::to_string(npp.PixelgramCommand("&About...")) + "\t"),
                  std::string::npos);
    }
}

struct TSelectionRow {
    const char* name;
    std::string encoding;  // of the document: utf8 or ansi
    std::string bytes;     // the document
    // The selection, made by the probe: select|rect ANCHOR CARET, or other-view first.
    std::vector<std::vector<std::wstring>> steps;
    int view;                // the view that is active then
    int qrEncoding;          // the dialog's encoding entry
    std::string payload;     // what the symbol holds; empty: the selection the view gives
    std::wstring shownText;  // the Encoded Data page
};

TEST(PixelgramInNotepadPlusPlus, EncodesTheSelectionAsTheEditingViewGivesIt) {
    const std::wstring utf8Text = L"\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600 \u6F22\u5B57";
    const std::vector<TSelectionRow> rows = {
        {"utf-8 document",
         "utf8",
         probe::Utf8(utf8Text),
         {{L"select", L"0", L"-1"}},
         0,
         4,
         probe::Utf8(utf8Text),
         utf8Text},
        {"ansi document",
         "ansi",
         "caf\xE9 na\xEFve",
         {{L"select", L"0", L"-1"}},
         0,
         3,
         "caf\xE9 na\xEFve",
         L"caf\u00E9 na\u00EFve"},
        // The rectangle's edges follow the font's pixels: the rows are what the view gives.
        {"rectangular selection",
         "utf8",
         "abcd\r\nefgh\r\nijkl",
         {{L"rect", L"1", L"15"}},
         0,
         0,
         "",
         L""},
        {"second view",
         "utf8",
         "In the second view",
         {{L"other-view"}, {L"select", L"7", L"18"}},
         1,
         0,
         "second view",
         L"second view"},
    };
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    for (const TSelectionRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(npp.NewDocument(row.encoding, row.bytes));
        for (const auto& step : row.steps) ASSERT_TRUE(npp.Ask(step));
        const TViewState view = npp.ActiveView();
        EXPECT_EQ(view.View, row.view);
        EXPECT_EQ(view.CodePage, row.encoding == "utf8" ? 65001 : 0);
        std::string payload = row.payload;
        std::wstring shown = row.shownText;
        if (payload.empty()) {
            // One piece of each of the three lines, each ended by the document's line end.
            payload = view.Selection.substr(0, view.Selection.find_last_not_of("\r\n") + 1);
            EXPECT_EQ(std::count(payload.begin(), payload.end(), '\n'), 2) << payload;
            EXPECT_EQ(payload.find("\r\n\r\n"), std::string::npos) << payload;
            shown = std::wstring(payload.begin(), payload.end());
        }
        HWND dialog = npp.OpenQrDialog();
        ASSERT_NE(dialog, nullptr);
        // The dialog opens with the encoding the row before left it with.
        if (SelectedEntry(dialog, IDC_CMBENCODING) != row.qrEncoding) {
            ChooseEntry(dialog, IDC_CMBENCODING, row.qrEncoding);
        }
        EXPECT_EQ(SelectedEntry(dialog, IDC_CMBENCODING), row.qrEncoding);
        EXPECT_EQ(DecodeWindow(GetDlgItem(dialog, IDC_PBPREVIEW)), payload);
        EXPECT_EQ(EncodedData(dialog), shown);
        ASSERT_TRUE(CloseDialog(dialog));
    }
}

TEST(PixelgramInNotepadPlusPlus, SelectionsThatCannotBeEncodedGetTheirMessage) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::wstring> selection;
        std::wstring message;
    };
    const std::vector<Row> rows = {
        {"nothing selected", "abc", {L"select", L"1", L"1"}, L"Please, select text before using"},
        {"too much",
         std::string(3000, 'a'),
         {L"select", L"0", L"-1"},
         L"Cannot encode that much text! Try a smaller selection."},
    };
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(npp.NewDocument("utf8", row.text));
        ASSERT_TRUE(npp.Ask(row.selection));
        PostMessageW(npp.MainWindow(), WM_COMMAND,
                     MAKEWPARAM(npp.PixelgramCommand("&Encode selection to QR code"), 0), 0);
        HWND box = WaitForMessageBox(npp, L"Pixelgram");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), row.message);
        EXPECT_EQ(GetWindow(box, GW_OWNER), npp.MainWindow());
        EXPECT_EQ(npp.WaitForWindow(L"QR Code", false, 0), nullptr);
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitForClose(box));
    }
}

struct TMemory {
    unsigned long long Private = 0, Peak = 0;
};
TMemory EditorMemory(TEditor& npp) {
    TMemory memory;
    const std::string answer = npp.Ask({L"memory"}).value_or("");
    std::sscanf(answer.c_str(), "private=%llu peak=%llu", &memory.Private, &memory.Peak);
    return memory;
}

// 100 MB selected: the length alone shows that no symbol holds it, so the message comes at
// once and the editor's memory never holds a copy (a copy and its UTF-16 text would raise its
// highest committed memory by 300 MB).
TEST(PixelgramInNotepadPlusPlus, AHugeSelectionIsRefusedAtOnceWithoutACopy) {
    constexpr int kMegabytes = 100;
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", ""));
    ASSERT_TRUE(npp.Ask({L"fill", std::to_wstring(kMegabytes)}));
    ASSERT_TRUE(npp.Ask({L"saved"}));
    const TMemory before = EditorMemory(npp);
    ASSERT_GT(before.Private, 0u);
    const auto asked = std::chrono::steady_clock::now();
    PostMessageW(npp.MainWindow(), WM_COMMAND,
                 MAKEWPARAM(npp.PixelgramCommand("&Encode selection to QR code"), 0), 0);
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Cannot encode that much text! Try a smaller selection.");
    const TMemory after = EditorMemory(npp);
    std::printf(
        "%d MB selected: the message came %.3f s after the command; the editor's memory "
        "%.1f MB before, %.1f MB after, highest %.1f MB before and %.1f MB after\n",
        kMegabytes, seconds, before.Private / 1048576.0, after.Private / 1048576.0,
        before.Peak / 1048576.0, after.Peak / 1048576.0);
    EXPECT_LT(after.Peak - before.Peak, 10ull << 20);
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitForClose(box));
    EXPECT_EQ(npp.WaitForWindow(L"QR Code", false, 0), nullptr);
}

TEST(PixelgramInNotepadPlusPlus, SavesCopiesAndOpensThePreviewWindow) {
    const TScratchFolder folder("editor-save");
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "Saved from Notepad++"));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    const auto asked = std::chrono::steady_clock::now();
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    std::printf("editor started in %.2f s; the QR dialog came %.2f s after the command\n",
                npp.StartSeconds(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());

    const TSaveOutcome saved = SaveThroughDialog(npp, dialog, folder.Windows("qr.bmp"));
    EXPECT_TRUE(saved.Closed);
    EXPECT_FALSE(saved.Asked);
    ASSERT_TRUE(WaitUntil([&] { return ReadBmp(folder.Windows("qr.bmp")).has_value(); }));
    EXPECT_EQ(DecodeFile(folder.Unix("qr.bmp")), "Saved from Notepad++");

    // Another process, this one, reads the copied bitmap.
    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    CloseClipboard();
    PostMessageW(GetDlgItem(dialog, IDC_BTNCOPY), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }));
    const std::optional<TPicture> pasted = ClipboardPicture();
    ASSERT_TRUE(pasted);
    ASSERT_TRUE(WriteBmp(folder.Windows("pasted.bmp"), *pasted));
    EXPECT_EQ(DecodeFile(folder.Unix("pasted.bmp")), "Saved from Notepad++");
    // Pixel for pixel the saved file, and so is the system's own bitmap made from the copy.
    const std::optional<TPicture> file = ReadBmp(folder.Windows("qr.bmp"));
    ASSERT_TRUE(file);
    EXPECT_EQ(pasted->Width, file->Width);
    EXPECT_TRUE(pasted->Pixels == file->Pixels);
    const std::optional<TPicture> system = ClipboardSystemBitmap();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->Width, file->Width);
    EXPECT_TRUE(system->Pixels == file->Pixels);

    HWND preview = OpenPreviewWindow(npp, dialog, L"Preview 33x33 (25x25)");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(DecodeWindow(preview), "Saved from Notepad++");
    PostMessageW(preview, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForClose(preview));
    EXPECT_TRUE(CloseDialog(dialog));
}

// The bytes from offset to offset + size of a file; empty when they cannot be read.
std::string ReadFilePart(const std::wstring& path, uint64_t offset, size_t size) {
    std::string bytes(size, '\0');
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    ReadFile(file, bytes.data(), static_cast<DWORD>(size), &read, nullptr) &&
                    read == size;
    CloseHandle(file);
    return ok ? bytes : std::string();
}

// The largest pictures: a version 40 symbol at dot size 100 is 18,500 pixels square. Written
// row by row and copied as one bit per pixel, BMP (1.03 GB), JPEG and the copy need no
// full-size bitmap (which was 1.37 GB), so both editions make them, their highest committed
// memory rising by less than 64 MB. The copy pastes as the saved file shows it, and the system
// still offers its own bitmap formats made from it. PNG and SVG save 37,700 pixels square with
// a quiet zone of 100 as well. The editor carries on and closes cleanly.
TEST(PixelgramInNotepadPlusPlus, TheLargestPicturesSaveAndCopyInLittleMemory) {
    const TScratchFolder folder("editor-largest");
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", std::string(2300, 'a')));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 1);  // M: 2,300 bytes need version 40
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"185x185 (177x177)"),
              L"185x185 (177x177)");
    TypeText(dialog, IDC_EDTSCALETOSAVE, L"100");
    constexpr int32_t kSide = 18500;
    constexpr uint64_t kRowBytes = kSide * 3;  // 55,500: a multiple of four, no padding
    // A file is written beside its name and appears under it only when complete.
    const auto has = [&](const std::string& name) {
        const std::vector<std::string> entries = folder.Entries();
        return std::find(entries.begin(), entries.end(), name) != entries.end();
    };
    const TMemory before = EditorMemory(npp);
    ASSERT_GT(before.Peak, 0u);

    for (const char* name : {"large.bmp", "large.jpg"}) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows(name)).Closed);
        ASSERT_TRUE(WaitUntil(
            [&] { return has(name) || npp.WaitForWindow(L"Pixelgram", true, 0) != nullptr; },
            120000));
        ASSERT_TRUE(has(name)) << name << " was refused";
        std::printf(
            "18,500 pixels square: %s saved in %.1f s\n", name,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    const std::string header = ReadFilePart(folder.Windows("large.bmp"), 0, 54);
    ASSERT_EQ(header.size(), 54u);
    uint32_t fileSize = 0;
    std::memcpy(&fileSize, header.data() + 2, 4);
    EXPECT_EQ(fileSize, 54 + kRowBytes * kSide);
    const std::string jpeg = ReadFileBytes(folder.Windows("large.jpg"));
    const size_t frame = jpeg.find("\xFF\xC0");  // the baseline frame: height, then width
    ASSERT_NE(frame, std::string::npos);
    EXPECT_EQ(jpeg.substr(frame + 5, 4), std::string("\x48\x44\x48\x44", 4));

    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    CloseClipboard();
    PostMessageW(GetDlgItem(dialog, IDC_BTNCOPY), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return IsClipboardFormatAvailable(CF_DIB) ||
                   npp.WaitForWindow(L"Pixelgram", true, 0) != nullptr;
        },
        120000));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB)) << "the copy was refused";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIBV5));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"PNG")));
    const TMemory after = EditorMemory(npp);
    std::printf(
        "the editor's highest committed memory %.1f MB before, %.1f MB after saving "
        "both files and copying\n",
        before.Peak / 1048576.0, after.Peak / 1048576.0);
    EXPECT_LT(after.Peak - before.Peak, 64ull << 20);

    // The copy has the saved file's colour at every module's centre.
    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    std::string dib;
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        dib.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    constexpr size_t kDibRowBytes = (kSide + 31) / 32 * 4;
    ASSERT_GE(dib.size(), 48 + kDibRowBytes * kSide);
    BITMAPINFOHEADER info{};
    std::memcpy(&info, dib.data(), sizeof info);
    EXPECT_EQ(info.biWidth, kSide);
    EXPECT_EQ(info.biHeight, kSide);
    EXPECT_EQ(info.biBitCount, 1);
    int darkModules = 0, differing = 0;
    for (int32_t y = 50; y < kSide; y += 100) {
        const uint64_t stored = kSide - 1 - y;  // both keep their rows from the bottom up
        const std::string row =
            ReadFilePart(folder.Windows("large.bmp"), 54 + stored * kRowBytes, kRowBytes);
        ASSERT_EQ(row.size(), kRowBytes);
        const char* bits = dib.data() + 48 + stored * kDibRowBytes;
        for (int32_t x = 50; x < kSide; x += 100) {
            const int entry = (static_cast<uint8_t>(bits[x / 8]) >> (7 - x % 8)) & 1;
            const char* color = dib.data() + 40 + 4 * entry;
            if (std::memcmp(color, row.data() + size_t(x) * 3, 3) != 0) ++differing;
            darkModules += row[size_t(x) * 3] == 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(darkModules, 10000);  // of 34,225: the symbol, not a blank picture
    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();  // the copy's memory back
    CloseClipboard();
    ASSERT_TRUE(
        RunShell("rm -f '" + folder.Unix("large.bmp") + "' '" + folder.Unix("large.jpg") + "'"));

    // Quiet zone 100: 377 modules, 37,700 pixels square, streamed into both files.
    TypeText(dialog, IDC_EDTQUIETZONE, L"100");
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"377x377 (177x177)"),
              L"377x377 (177x177)");
    ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows("largest.png")).Closed);
    ASSERT_TRUE(WaitUntil([&] { return has("largest.png"); }, 120000));
    const std::string png = ReadFileBytes(folder.Windows("largest.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(12, 12), std::string("IHDR\0\0\x93\x44\0\0\x93\x44", 12));
    ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows("largest.svg")).Closed);
    ASSERT_TRUE(WaitUntil([&] { return has("largest.svg"); }, 120000));
    EXPECT_NE(ReadFileBytes(folder.Windows("largest.svg")).find("width=\"37700\" height=\"37700\""),
              std::string::npos);
    EXPECT_EQ(npp.WaitForWindow(L"Pixelgram", true, 0), nullptr);  // no message on the way

    EXPECT_TRUE(CloseDialog(dialog));
    const std::optional<DWORD> code = npp.Close(kExitWait);
    ASSERT_TRUE(code) << "the editor did not exit within 5 s";
    EXPECT_EQ(*code, 0u);
}

TEST(PixelgramInNotepadPlusPlus, AboutBoxShowsTheVersionAndOkOpensTheHomePage) {
    const TRecordedBrowser browser(hostdriver::WinePath(PIXELGRAM_URL_RECORDER));
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    PostMessageW(npp.MainWindow(), WM_COMMAND, MAKEWPARAM(npp.PixelgramCommand("&About..."), 0), 0);
    HWND box = WaitForMessageBox(npp, L"About Pixelgram");
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.substr(0, text.find(L"\r\n")), L"Version 0.0.0.3 (" PIXELGRAM_BITS_TEXT ")");
    EXPECT_EQ(browser.Opened(), "");
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !browser.Opened().empty(); }));
    EXPECT_EQ(browser.Opened(), std::string(PIXELGRAM_HOMEPAGE) + "\n");
}

// The editor's visible top-level windows with that caption.
int VisibleWindows(TEditor& npp, const std::wstring& caption) {
    int count = 0;
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == npp.ProcessId() && IsWindowVisible(window)) ++count;
    }
    return count;
}

RECT WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// At 200 % on a 1280 x 1024 screen the box still fits, with its caption and buttons on the
// screen; a second About brings it forward instead of opening another; the licence texts that
// came with the package are one click away.
TEST(PixelgramInNotepadPlusPlus, AboutBoxFitsTheScreenOpensOnceAndShowsTheLicences) {
    TEditor npp({.Dpi = 192});
    ASSERT_TRUE(npp.Ready());
    const int about = npp.PixelgramCommand("&About...");
    PostMessageW(npp.MainWindow(), WM_COMMAND, MAKEWPARAM(about, 0), 0);
    HWND box = npp.WaitForWindow(L"About Pixelgram");
    ASSERT_NE(box, nullptr);
    RECT frame{};
    GetWindowRect(box, &frame);
    EXPECT_TRUE(Inside(frame, WorkArea(npp.MainWindow())));
    for (int button : {IDOK, IDCANCEL}) {
        RECT rect{};
        GetWindowRect(GetDlgItem(box, button), &rect);
        EXPECT_TRUE(Inside(rect, frame)) << button;
    }
    EXPECT_EQ(GetWindow(box, GW_OWNER), npp.MainWindow());
    EXPECT_TRUE(IsWindowEnabled(npp.MainWindow()));

    SetForegroundWindow(npp.MainWindow());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == npp.MainWindow(); }));
    PostMessageW(npp.MainWindow(), WM_COMMAND, MAKEWPARAM(about, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }));
    EXPECT_EQ(VisibleWindows(npp, L"About Pixelgram"), 1);

    PressButton(box, IDC_ABOUTLICENCES);
    // Hundreds of kilobytes of text: read until all of it has come across.
    const std::vector<std::wstring> parts = {
        L"==== LICENSE ====", L"GNU GENERAL PUBLIC LICENSE", L"==== doc\\licenses\\libpng\\",
        L"==== doc\\licenses\\libjpeg-turbo\\", L"Independent JPEG Group"};
    std::wstring licences;
    const auto missing = [&] {
        std::vector<std::string> names;
        for (const std::wstring& part : parts)
            if (licences.find(part) == std::wstring::npos) names.push_back(probe::Utf8(part));
        return names;
    };
    EXPECT_TRUE(WaitUntil([&] {
        licences = MessageBoxText(box);
        return missing().empty();
    }));
    EXPECT_EQ(missing(), std::vector<std::string>{});
    PressButton(box, IDC_ABOUTLICENCES);  // back to the credits
    EXPECT_TRUE(WaitUntil([&] { return MessageBoxText(box).rfind(L"Version ", 0) == 0; }));
    PressButton(box, IDCANCEL);
    EXPECT_TRUE(WaitForClose(box));
}

TEST(PixelgramInNotepadPlusPlus, ClosesCleanlyWhilePixelgramsWindowsAreOpen) {
    for (const bool previewOpen : {false, true}) {
        SCOPED_TRACE(previewOpen ? "preview window open" : "QR dialog open");
        TEditor npp;
        ASSERT_TRUE(npp.Ready());
        ASSERT_TRUE(npp.NewDocument("utf8", "Closing"));
        ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
        HWND dialog = npp.OpenQrDialog();
        ASSERT_NE(dialog, nullptr);
        if (previewOpen) {
            ASSERT_NE(OpenPreviewWindow(npp, dialog, L"Preview 29x29 (21x21)"), nullptr);
        }
        const std::optional<DWORD> code = npp.Close(kExitWait);
        ASSERT_TRUE(code) << "the editor did not exit within 5 s";
        EXPECT_EQ(*code, 0u);  // a crash ends it with the exception's code instead
        EXPECT_TRUE(Contains(npp.ProbeLog(), "shutdown"));
    }
}

// The editor checks a plugin's machine type before it loads it: the package of the other width
// (the x86 one in the 64-bit editor, the x64 one in the 32-bit editor) brings the editor's own
// question, naming its width, and No keeps the file and lets the editor start without it.
TEST(PixelgramInNotepadPlusPlus, ThePackageOfTheOtherWidthIsRefusedWithTheEditorsQuestion) {
    if (std::getenv("PIXELGRAM_EDITOR_OTHER_WIDTH_TEMPLATE") == nullptr) {
        const char* why = std::getenv("PIXELGRAM_EDITOR_OTHER_WIDTH_MISSING");
        GTEST_SKIP() << (why != nullptr ? why : "no package of the other width");
    }
    TEditor npp({.OtherWidthPackage = true, .WaitForReady = false});
    const std::string dll = npp.File("plugins/Pixelgram/Pixelgram.dll");
    HWND box = WaitForMessageBox(npp, hostdriver::WinePath(dll), 60000);
    ASSERT_NE(box, nullptr) << "no question about the plugin";
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.substr(0, text.find(L"\n")), L"Cannot load " PIXELGRAM_BITS_TEXT L" plugin.");
    EXPECT_NE(text.find(L"Pixelgram.dll is not compatible with the current version of Notepad++."),
              std::wstring::npos);
    PressButton(box, IDNO);
    ASSERT_TRUE(npp.WaitUntilReady()) << "the editor did not come up after the question";
    EXPECT_EQ(npp.PixelgramCommand("&About..."), 0);  // no Pixelgram in its menu
    EXPECT_FALSE(pixelgram::ReadFileBytes(hostdriver::WinePath(dll)).empty());
    const std::optional<DWORD> code = npp.Close(kExitWait);
    ASSERT_TRUE(code) << "the editor did not exit within 5 s";
    EXPECT_EQ(*code, 0u);
}

struct TOutsideSearch {
    RECT client;
    std::vector<std::string> outside;
};

// A child window enumeration callback: a named function, since on 32-bit Windows it must be
// __stdcall, which a lambda cannot become.
BOOL CALLBACK NoteIfOutside(HWND control, LPARAM context) {
    auto& s = *reinterpret_cast<TOutsideSearch*>(context);
    RECT rect{};
    GetWindowRect(control, &rect);
    if (IsWindowVisible(control) && (rect.left < s.client.left || rect.top < s.client.top ||
                                     rect.right > s.client.right || rect.bottom > s.client.bottom))
        s.outside.push_back(std::to_string(GetDlgCtrlID(control)) + " at " +
                            std::to_string(rect.left - s.client.left) + "," +
                            std::to_string(rect.top - s.client.top) + "-" +
                            std::to_string(rect.right - s.client.left) + "," +
                            std::to_string(rect.bottom - s.client.top));
    return TRUE;
}

// The visible controls of the dialog that stick out of its client area, with where they are.
std::vector<std::string> ControlsOutside(HWND dialog) {
    TOutsideSearch search{};
    GetClientRect(dialog, &search.client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&search.client), 2);
    EnumChildWindows(dialog, NoteIfOutside, reinterpret_cast<LPARAM>(&search));
    return search.outside;
}

// The editor declares itself dpi-aware, so the system scales none of a plugin's windows: the
// form lays itself out for the screen's resolution.
TEST(PixelgramInNotepadPlusPlus, DialogIsLaidOutForTheScreensResolution) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        TEditor npp({.Dpi = dpi});
        ASSERT_TRUE(npp.Ready());
        ASSERT_TRUE(npp.NewDocument("utf8", "Layout"));
        ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
        HWND dialog = npp.OpenQrDialog();
        ASSERT_NE(dialog, nullptr);
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, MulDiv(550, dpi, 96));
        EXPECT_EQ(client.bottom, MulDiv(358, dpi, 96));
        EXPECT_EQ(ControlsOutside(dialog), std::vector<std::string>{});
        EXPECT_EQ(DecodeWindow(GetDlgItem(dialog, IDC_PBPREVIEW)), "Layout");
        EXPECT_TRUE(CloseDialog(dialog));
    }
}

// The dialog as a user meets it in the editor at 100 %: a version-40 symbol shows in the small
// preview in every drawing mode with the line that says it is too small to scan there; a level
// the text does not fit says so in bytes and the list goes back; the quiet-zone field shows the
// zone in use; the Windows-1251 page shows what the symbol carries; the command again takes
// the new selection.
TEST(PixelgramInNotepadPlusPlus, TheDialogShowsWhatTheSymbolIs) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", std::string(2900, 'a')));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"185x185 (177x177)"),
              L"185x185 (177x177)");
    HWND preview = GetDlgItem(dialog, IDC_PBPREVIEW);
    const std::wstring hint = L"Too small to scan here: click to enlarge";
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE("drawing mode " + std::to_string(mode));
        ChooseEntry(dialog, IDC_CBBDRAWINGMODE, mode);
        double share = 0;
        EXPECT_TRUE(WaitUntil([&] { return (share = DarkShare(preview)) > 0.15; })) << share;
        EXPECT_EQ(ControlText(dialog, IDC_LBLWARNING).substr(0, hint.size()), hint);
    }
    ChooseEntry(dialog, IDC_CBBDRAWINGMODE, 0);

    ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 1, false);
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              L"The text needs 2,900 bytes; at level M a QR code holds at most 2,331.");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForClose(box));
    EXPECT_EQ(SelectedEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL), 0);
    EXPECT_EQ(ControlText(dialog, IDC_LBLQRMETRICS), L"185x185 (177x177)");

    TypeText(dialog, IDC_EDTQUIETZONE, L"150");
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTQUIETZONE, L"100"), L"100");
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"377x377 (177x177)"),
              L"377x377 (177x177)");
    TypeText(dialog, IDC_EDTQUIETZONE, L"4");

    // A new selection, taken by the command while the dialog is open.
    const std::wstring text = L"caf\u00E9 \u0416";
    ASSERT_TRUE(npp.Ask({L"text", L"636166C3A920D096"}));  // its UTF-8 bytes
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    ASSERT_TRUE(npp.Ask({L"saved"}));
    SetForegroundWindow(npp.MainWindow());
    PostMessageW(npp.MainWindow(), WM_COMMAND,
                 MAKEWPARAM(npp.PixelgramCommand("&Encode selection to QR code"), 0), 0);
    EXPECT_EQ(EncodedData(dialog, text), text);
    EXPECT_EQ(DecodeWindow(preview), "caf\xC3\xA9 \xD0\x96");
    ChooseEntry(dialog, IDC_CMBENCODING, 7);  // Windows-1251: no byte for the e-acute
    EXPECT_EQ(EncodedData(dialog, L"caf? \u0416"), L"caf? \u0416");
    EXPECT_EQ(DecodeWindow(preview), "caf? \xC6");
    EXPECT_TRUE(CloseDialog(dialog));
}

// At 200 % on a 1280 x 1024 screen, with the editor moved off centre: the dialog opens over
// the editor and whole on the screen, the preview window over the dialog.
TEST(PixelgramInNotepadPlusPlus, TheDialogAndThePreviewWindowOpenOverTheEditorOnTheScreen) {
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        TEditor npp({.Dpi = dpi});
        ASSERT_TRUE(npp.Ready());
        const RECT editor{256, 324, 256 + 1024, 324 + 700};
        SetWindowPos(npp.MainWindow(), nullptr, editor.left, editor.top, 1024, 700,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(npp.NewDocument("utf8", "Hello"));
        ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
        HWND dialog = npp.OpenQrDialog();
        ASSERT_NE(dialog, nullptr);
        const RECT work = WorkArea(npp.MainWindow());
        RECT frame{};
        GetWindowRect(dialog, &frame);
        EXPECT_TRUE(Inside(frame, work));
        // Centred on the editor where the screen leaves room, else against the edge.
        const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
        const LONG left =
            std::clamp((editor.left + editor.right) / 2 - width / 2, work.left, work.right - width);
        const LONG top = std::clamp((editor.top + editor.bottom) / 2 - height / 2, work.top,
                                    work.bottom - height);
        EXPECT_EQ(frame.left, left);
        EXPECT_EQ(frame.top, top);
        HWND window = OpenPreviewWindow(npp, dialog, L"Preview 29x29 (21x21)");
        ASSERT_NE(window, nullptr);
        RECT previewFrame{};
        GetWindowRect(window, &previewFrame);
        EXPECT_TRUE(Inside(previewFrame, work));
        EXPECT_NE(previewFrame.top, 0);  // not over the editor's menu at the screen's corner
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitForClose(window));
        EXPECT_TRUE(CloseDialog(dialog));
    }
}

// The keyboard alone in the editor: the focus starts on Encoding, Tab follows the layout, the
// preview opens with Enter, Ctrl+Tab switches the page.
TEST(PixelgramInNotepadPlusPlus, TheDialogFromTheKeyboard) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "Hello"));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    EXPECT_TRUE(WaitUntil([&] { return FocusedId(dialog) == IDC_CMBENCODING; }));
    const std::vector<int> order = {
        IDC_EDTQUIETZONE,   IDC_CBBERRORCORRECTIONLEVEL, IDC_CBBDRAWINGMODE, IDC_EDTCORNERTHICKNESS,
        IDC_EDTSCALETOSAVE, IDC_BTNSAVETOFILE,           IDC_BTNCOPY,        IDC_PGCQRDETAILS,
        IDC_PBPREVIEW};
    std::vector<int> walked;
    for (int id : order) {
        Keys({}, VK_TAB);
        WaitUntil([&] { return FocusedId(dialog) == id; }, 3000);
        walked.push_back(FocusedId(dialog));
    }
    EXPECT_EQ(walked, order);
    Keys({}, VK_RETURN);
    HWND window = npp.WaitForWindow(L"Preview 29x29 (21x21)");
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForClose(window));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    Keys({VK_CONTROL}, VK_TAB);
    EXPECT_TRUE(WaitUntil(
        [&] { return IsWindowVisible(GetDlgItem(dialog, IDC_MMOENCODEDDATA)) != FALSE; }));
    EXPECT_TRUE(CloseDialog(dialog));
}

// What makes the closing checks above mean something: a crash ends the editor at once with
// the fault's code, instead of waiting at Wine's crash dialog.
TEST(NotepadPlusPlusUnderTest, ACrashEndsTheEditorWithTheFaultsCode) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    npp.Ask({L"crash"});
    const std::optional<DWORD> code = npp.WaitForExit(kExitWait);
    ASSERT_TRUE(code) << "the editor is still running";
    EXPECT_EQ(*code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
}

}  // namespace
