// The QR dialog of Pixelgram.dll in the stand-in editor, driven as a user would: the
// selection opened from the menu or the toolbar, the preview read back from the display by
// an independent decoder, the options changed, errors reported, readability warned about, the
// dialog closed and opened again with the choices it was left with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "PixelgramSession.h"
#include "QRFormResources.h"

using namespace pixelgram;

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

// A URL-encoded payload read back: %XX is the byte XX, + a space.
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

HWND Preview(HWND dialog) { return GetDlgItem(dialog, IDC_PBPREVIEW); }

struct DecodeRow {
    const char* name;
    std::wstring selection;  // the editor's --text, with its escapes
    int encoding;
    std::string payload;  // the bytes the symbol must hold; empty: see the URL case
};

TEST(QrDialog, PreviewDecodesToTheSelectedText) {
    const std::wstring cyrillic =
        L"\\u041F\\u0440\\u0438\\u0432\\u0435\\u0442, \\u043C\\u0438\\u0440";
    const std::wstring cyrillicText = L"\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440";
    const std::vector<DecodeRow> rows = {
        {"ascii", L"Hello, world", 0, "Hello, world"},
        {"utf-8", cyrillic, 4, Utf8(cyrillicText)},
        // Windows-1251: the letters are the bytes CF F0 E8 E2 E5 F2 and EC E8 F0.
        {"windows-1251", cyrillic, 7, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
        {"url", L"https://example.com/a b?x=\\u00FC&y=1", 6, ""},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto host = StartPixelgram({L"--text", row.selection});
        ASSERT_TRUE(host->Ready());
        HWND dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        if (row.encoding != 0) ChooseEntry(dialog, IDC_CMBENCODING, row.encoding);
        EXPECT_EQ(SelectedEntry(dialog, IDC_CMBENCODING), row.encoding);
        const std::optional<std::string> payload = DecodeWindow(Preview(dialog));
        ASSERT_TRUE(payload);
        if (row.encoding == 6) {
            // Kept up to the scheme's colon, the rest percent-encoded from UTF-8.
            const std::string encoded = Utf8(EncodedData(dialog));
            EXPECT_EQ(*payload, encoded);
            EXPECT_EQ(payload->rfind("https:", 0), 0u);
            EXPECT_NE(payload->find('%'), std::string::npos);
            EXPECT_EQ(PercentDecode(*payload), Utf8(L"https://example.com/a b?x=\u00FC&y=1"));
        } else {
            EXPECT_EQ(*payload, row.payload);
        }
    }
}

TEST(QrDialog, OpensFromTheToolbarWithTheDefaults) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    // A click on the toolbar's only button, at its middle.
    HWND toolbar = FindWindowExW(host->MainWindow(), nullptr, L"ToolbarWindow32", nullptr);
    ASSERT_NE(toolbar, nullptr);
    RECT bar{};
    GetWindowRect(toolbar, &bar);
    const POINT button{bar.left + 12, bar.top + 12};
    SetCursorPos(button.x, button.y);
    ASSERT_TRUE(WaitUntil([&] {
        POINT at{};
        GetCursorPos(&at);
        return at.x == button.x && at.y == button.y;
    }));
    INPUT clicks[3] = {};
    for (INPUT& input : clicks) {
        input.type = INPUT_MOUSE;
        input.mi.dx = button.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = button.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, clicks, sizeof(INPUT));
    HWND dialog = host->WaitForWindow(L"QR Code");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"29x29 (21x21)"), L"29x29 (21x21)");
    EXPECT_EQ(EncodedData(dialog), L"Hello, world");
    for (int list : {IDC_CMBENCODING, IDC_CBBERRORCORRECTIONLEVEL, IDC_CBBDRAWINGMODE}) {
        EXPECT_EQ(SelectedEntry(dialog, list), 0) << list;
    }
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"4");
    EXPECT_EQ(ControlText(dialog, IDC_EDTCORNERTHICKNESS), L"0");
    EXPECT_EQ(ControlText(dialog, IDC_EDTSCALETOSAVE), L"10");
    EXPECT_EQ(SelectedEntry(dialog, IDC_CLRBXBACKGROUND), 16);  // White
    EXPECT_EQ(SelectedEntry(dialog, IDC_CLRBXFOREGROUND), 1);   // Black
    EXPECT_TRUE(IsWindowVisible(Preview(dialog)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_MMOENCODEDDATA)));
    // The dialog keeps the editor's standard colours: no theming is asked for.
    for (const std::string& line : host->Log())
        EXPECT_EQ(line.rfind("theme", 0), std::string::npos);
}

TEST(QrDialog, FollowsTheResolutionOfTheDpiAwareEditor) {
    const char* expected = std::getenv("PIXELGRAM_DPI");
    const int dpi = expected != nullptr ? std::atoi(expected) : 96;
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    EXPECT_TRUE(host->WaitForLog("dpi " + std::to_string(dpi) + " aware=1"));
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, MulDiv(550, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(358, dpi, 96));
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
}

struct TWindowCount {
    DWORD process;
    const std::wstring& caption;
    int count = 0;
};

// A window enumeration callback: a named function, since on 32-bit Windows it must be
// __stdcall, which a lambda cannot become.
BOOL CALLBACK CountIfVisibleWithCaption(HWND window, LPARAM data) {
    auto& c = *reinterpret_cast<TWindowCount*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == c.process && IsWindowVisible(window) &&
        hostdriver::WindowText(window) == c.caption)
        ++c.count;
    return TRUE;
}

// The editor's visible windows with that caption.
int VisibleWindows(hostdriver::THost& host, const std::wstring& caption) {
    TWindowCount count{host.ProcessId(), caption};
    EnumWindows(CountIfVisibleWithCaption, reinterpret_cast<LPARAM>(&count));
    return count.count;
}

TEST(QrDialog, TheEncodeCommandAgainBringsTheOpenDialogToTheFront) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    // The editor in front, then the command from its menu once more, and from the toolbar's
    // route (a second WM_COMMAND) as well.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        SetForegroundWindow(host->MainWindow());
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == host->MainWindow(); }));
        PostMessageW(host->MainWindow(), WM_COMMAND, MAKEWPARAM(22000 + kEncodeCommand, 0), 0);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
        EXPECT_EQ(VisibleWindows(*host, L"QR Code"), 1);
    }
    // The about command still works meanwhile.
    ASSERT_TRUE(host->RunCommand(kAboutCommand));
    HWND about = WaitForMessageBox(*host, L"About Pixelgram");
    ASSERT_NE(about, nullptr);
    PressButton(about, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(about); }));
    EXPECT_EQ(VisibleWindows(*host, L"QR Code"), 1);

    // Closed, the editor is itself again: the command opens a new dialog.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(IsWindowEnabled(host->MainWindow()));
    HWND again = OpenQrDialog(*host);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, dialog);
    EXPECT_EQ(WaitForControlText(again, IDC_LBLQRMETRICS, L"29x29 (21x21)"), L"29x29 (21x21)");
    EXPECT_EQ(VisibleWindows(*host, L"QR Code"), 1);
}

TEST(QrDialog, EncodingOptionsReEncodeAndDrawingOptionsOnlyRepaint) {
    // 23 bytes: version 2 at levels L and M, version 3 at level Q.
    const std::string text = "Hello, wonderful world!";
    auto host = StartPixelgram({L"--text", std::wstring(text.begin(), text.end())});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"33x33 (25x25)"), L"33x33 (25x25)");

    ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 2);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"37x37 (29x29)"), L"37x37 (29x29)");
    TypeText(dialog, IDC_EDTQUIETZONE, L"2");
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"33x33 (29x29)"), L"33x33 (29x29)");
    EXPECT_EQ(DecodeWindow(Preview(dialog)), text);
    // Alphanumeric mode keeps only its own characters (here H and two spaces): a smaller symbol.
    ChooseEntry(dialog, IDC_CMBENCODING, 2);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"25x25 (21x21)"), L"25x25 (21x21)");
    EXPECT_EQ(EncodedData(dialog), L"H  ");
    ChooseEntry(dialog, IDC_CMBENCODING, 0);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"33x33 (29x29)"), L"33x33 (29x29)");

    // Colours, corner bars and drawing mode: another picture of the same symbol.
    const std::string before = CaptureWindow(Preview(dialog));
    ChooseEntry(dialog, IDC_CLRBXBACKGROUND, 12);  // Yellow
    ChooseEntry(dialog, IDC_CLRBXFOREGROUND, 5);   // Navy
    TypeText(dialog, IDC_EDTCORNERTHICKNESS, L"6");
    ChooseEntry(dialog, IDC_CBBDRAWINGMODE, 4);  // region, proportional
    ASSERT_TRUE(WaitUntil([&] { return SelectedEntry(dialog, IDC_CBBDRAWINGMODE) == 4; }));
    std::string after;
    EXPECT_TRUE(WaitUntil([&] {
        after = CaptureWindow(Preview(dialog));
        return !after.empty() && after != before;
    }));
    // Yellow (255, 255, 0) at the top-left corner, outside the symbol.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after.substr(0, 3), std::string("\xFF\xFF\x00", 3));
    EXPECT_EQ(ControlText(dialog, IDC_LBLQRMETRICS), L"33x33 (29x29)");
    EXPECT_EQ(EncodedData(dialog), std::wstring(text.begin(), text.end()));
    EXPECT_EQ(DecodeWindow(Preview(dialog)), text);
}

// The field shows the zone the symbol has: typed beyond the range it is clamped, in the field
// as in the symbol, and the up-down steps on from there.
TEST(QrDialog, TheQuietZoneFieldShowsTheZoneInUse) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"29x29 (21x21)"), L"29x29 (21x21)");
    TypeText(dialog, IDC_EDTQUIETZONE, L"15");
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"51x51 (21x21)"), L"51x51 (21x21)");
    TypeText(dialog, IDC_EDTQUIETZONE, L"150");
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTQUIETZONE, L"100"), L"100");
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"221x221 (21x21)"), L"221x221 (21x21)");
    // Down on the up-down: one less than what the field shows.
    HWND upDown = GetDlgItem(dialog, IDC_UDQUIETZONE);
    RECT arrows{};
    GetClientRect(upDown, &arrows);
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    PostMessageW(upDown, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    PostMessageW(upDown, WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTQUIETZONE, L"99"), L"99");
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"219x219 (21x21)"), L"219x219 (21x21)");

    // Pasted over the field: "1" and U+0130, whose low byte is the digit 0, is no number (not
    // 10, which would show 41x41): the field shows the zone in use again.
    TypeText(dialog, IDC_EDTQUIETZONE, L"1");
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"23x23 (21x21)"), L"23x23 (21x21)");
    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    const wchar_t pasted[] = L"1\u0130";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    std::memcpy(GlobalLock(memory), pasted, sizeof pasted);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    HWND zone = GetDlgItem(dialog, IDC_EDTQUIETZONE);
    SendMessageW(zone, EM_SETSEL, 0, -1);
    SendMessageW(zone, WM_PASTE, 0, 0);
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTQUIETZONE, L"1"), L"1");
    EXPECT_EQ(ControlText(dialog, IDC_LBLQRMETRICS), L"23x23 (21x21)");
}

// A level the text does not fit: the message says by how much, in bytes, and the list shows
// the level the symbol still has.
TEST(QrDialog, ALevelTheTextDoesNotFitSaysByHowMuchAndGoesBack) {
    // 1300 digits as ISO-8859-1 bytes fit version 26 at level L, and no symbol at level H.
    const std::wstring digits(1300, L'7');
    auto host = StartPixelgram({L"--text", digits});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    ChooseEntry(dialog, IDC_CMBENCODING, 3);  // ISO-8859-1: bytes
    const std::wstring metrics = L"129x129 (121x121)";
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, metrics), metrics);
    const std::string before = CaptureWindow(Preview(dialog));

    ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 3, false);
    HWND box = WaitForMessageBox(*host, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              L"The text needs 1,300 bytes; at level H a QR code holds at most 1,273.");
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(SelectedEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL), 0);
    EXPECT_EQ(SelectedEntry(dialog, IDC_CMBENCODING), 3);
    EXPECT_EQ(ControlText(dialog, IDC_LBLQRMETRICS), metrics);
    EXPECT_EQ(EncodedData(dialog), digits);
    EXPECT_TRUE(WaitUntil([&] { return CaptureWindow(Preview(dialog)) == before; }));
    EXPECT_EQ(host->WaitForWindow(L"Pixelgram", true, 0), nullptr);
}

TEST(QrDialog, EscapeAndTheCloseBoxEndItAndTheNextOpeningStartsFromItsChoices) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    struct CloseRow {
        const char* name;
        void (*close)(HWND);
        int level, foreground;
        const wchar_t* quietZone;
        const wchar_t* metrics;
    };
    const std::vector<CloseRow> closes = {
        {"escape",
         [](HWND dialog) {
             PostMessageW(GetDlgItem(dialog, IDC_CMBENCODING), WM_KEYDOWN, VK_ESCAPE, 0);
         },
         3, 10, L"9", L"43x43 (25x25)"},
        {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, 1, 5,
         L"2", L"25x25 (21x21)"},
    };
    // The first opening ever has the defaults; each later one what the one before left.
    CloseRow before{"defaults", nullptr, 0, 1, L"4", L"29x29 (21x21)"};
    for (size_t i = 0; i <= closes.size(); ++i) {
        SCOPED_TRACE(before.name);
        HWND dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, before.metrics), before.metrics);
        EXPECT_EQ(SelectedEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL), before.level);
        EXPECT_EQ(SelectedEntry(dialog, IDC_CLRBXFOREGROUND), before.foreground);
        EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), before.quietZone);
        if (i == closes.size()) break;
        const CloseRow& row = closes[i];
        ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, row.level);
        ChooseEntry(dialog, IDC_CLRBXFOREGROUND, row.foreground);
        TypeText(dialog, IDC_EDTQUIETZONE, row.quietZone);
        EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, row.metrics), row.metrics);
        row.close(dialog);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
        before = row;
    }
    for (const std::string& line : host->Log())
        EXPECT_EQ(line.rfind("theme", 0), std::string::npos);
}

TEST(QrDialog, AWarningShowsBelowASymbolThatStillDecodes) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"29x29 (21x21)"), L"29x29 (21x21)");
    EXPECT_EQ(ControlText(dialog, IDC_LBLWARNING), L"");
    TypeText(dialog, IDC_EDTQUIETZONE, L"2");
    const std::wstring warning = L"Quiet zone under 4 modules: some readers need 4";
    EXPECT_EQ(WaitForControlText(dialog, IDC_LBLWARNING, warning), warning);
    EXPECT_EQ(ControlText(dialog, IDC_LBLQRMETRICS), L"25x25 (21x21)");
    // On the screen: the warning's red text below the symbol, and the symbol still reads in a
    // picture of the whole dialog.
    HWND label = GetDlgItem(dialog, IDC_LBLWARNING);
    EXPECT_TRUE(IsWindowVisible(label));
    RECT preview{}, text{};
    GetWindowRect(Preview(dialog), &preview);
    GetWindowRect(label, &text);
    EXPECT_GE(text.top, preview.bottom);
    EXPECT_TRUE(WaitUntil([&] {
        const std::string pixels = CaptureWindow(label);
        for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
            const auto red = static_cast<unsigned char>(pixels[i]);
            if (red > 120 && static_cast<unsigned char>(pixels[i + 1]) < 60 &&
                static_cast<unsigned char>(pixels[i + 2]) < 60) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(DecodeWindow(dialog), "Hello, world");
}

TEST(QrDialog, CustomColourOpensTheSystemColourChooser) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    PickEntryWithEnter(dialog, IDC_CLRBXBACKGROUND, 0);  // "Custom..."
    HWND chooser = host->WaitForWindow(L"Color");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(GetWindow(chooser, GW_OWNER), dialog);
    PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
    // Cancelled: the background is white again, and the preview was never drawn otherwise.
    EXPECT_TRUE(WaitUntil([&] { return SelectedEntry(dialog, IDC_CLRBXBACKGROUND) == 16; }));
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
}

TEST(QrDialog, HintOverThePreview) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    RECT preview{};
    GetWindowRect(Preview(dialog), &preview);
    auto visibleTip = [&]() -> HWND {
        HWND tip = nullptr;
        while ((tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) != nullptr) {
            DWORD process = 0;
            GetWindowThreadProcessId(tip, &process);
            if (process == host->ProcessId() && IsWindowVisible(tip)) return tip;
        }
        return nullptr;
    };
    // The mouse comes in from the left and rests on the preview.
    SetCursorPos(preview.left - 20, preview.top + 30);
    for (int x = preview.left - 10; x <= preview.left + 30; x += 10)
        SetCursorPos(x, preview.top + 30);
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (tip = visibleTip()) != nullptr; }));
    if (tip != nullptr) {
        EXPECT_EQ(hostdriver::WindowText(tip), L"Open in new window");
    }
    SetCursorPos(preview.left - 100, preview.top + 30);
    EXPECT_TRUE(WaitUntil([&] { return visibleTip() == nullptr; }));
}

}  // namespace
