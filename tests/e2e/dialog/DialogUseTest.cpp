// The QR dialog of Pixelgram.dll in the stand-in editor as people use it: a symbol too large
// for the small preview still shows, with a line saying so; the Encoded Data page shows what a
// Windows-1251 symbol carries; the command again takes the editor's new selection; and the
// whole dialog from the keyboard alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelgramSession.h"
#include "QRFormResources.h"

using namespace pixelgram;

namespace {

constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708;

HWND Preview(HWND dialog) { return GetDlgItem(dialog, IDC_PBPREVIEW); }

// Version 40 (2,900 bytes at level L) with a quiet zone of 40: 257 modules, more than the
// preview has pixels at 100 % and at 150 %.
TEST(DialogUse, ASymbolLargerThanThePreviewStillShowsInEveryModeWithAHint) {
    auto host = StartPixelgram({L"--text", std::wstring(2900, L'a')});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    TypeText(dialog, IDC_EDTQUIETZONE, L"40");
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"257x257 (177x177)"),
              L"257x257 (177x177)");
    RECT box{};
    GetClientRect(Preview(dialog), &box);
    ASSERT_LT(box.bottom, 257);
    const std::wstring hint = L"Too small to scan here: click to enlarge";
    for (int mode = 0; mode < 6; ++mode) {
        SCOPED_TRACE("drawing mode " + std::to_string(mode));
        ChooseEntry(dialog, IDC_CBBDRAWINGMODE, mode);
        // About half the modules of the symbol's area are dark.
        double share = 0;
        EXPECT_TRUE(WaitUntil([&] {
            share = DarkShare(Preview(dialog));
            return share > 0.15;
        })) << share;
        const std::wstring warning = ControlText(dialog, IDC_LBLWARNING);
        EXPECT_EQ(warning.substr(0, hint.size()), hint);
    }
    // Back to the default zone at 150 % the symbol fits the preview again: no hint.
    TypeText(dialog, IDC_EDTQUIETZONE, L"4");
    ASSERT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"185x185 (177x177)"),
              L"185x185 (177x177)");
    GetClientRect(Preview(dialog), &box);
    const bool fits = box.bottom >= 185 && box.right >= 185;
    EXPECT_EQ(ControlText(dialog, IDC_LBLWARNING).find(hint) == std::wstring::npos, fits);
}

TEST(DialogUse, TheEncodedDataPageShowsWhatAWindows1251SymbolCarries) {
    auto host = StartPixelgram({L"--text", L"caf\\u00E9 \\u0416"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    ChooseEntry(dialog, IDC_CMBENCODING, 7);
    // The e-acute has no byte in code page 1251: the symbol holds a question mark.
    EXPECT_EQ(EncodedData(dialog, L"caf? \u0416"), L"caf? \u0416");
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "caf? \xC6");
}

// The editor stays usable while the dialog is open; the command again brings the dialog
// forward with the selection the editor has now, or, with nothing selected, as it was.
TEST(DialogUse, TheCommandAgainTakesTheEditorsNewSelection) {
    auto host = StartPixelgram({L"--text", L"First text"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(EncodedData(dialog, L"First text"), L"First text");
    const auto runAgain = [&] {
        SetForegroundWindow(host->MainWindow());
        WaitUntil([&] { return GetForegroundWindow() == host->MainWindow(); });
        PostMessageW(host->MainWindow(), WM_COMMAND, MAKEWPARAM(22000 + kEncodeCommand, 0), 0);
    };
    struct Row {
        const char* name;
        std::wstring text;
        std::wstring select;
        std::wstring shown;
    } rows[] = {
        {"a new selection", L"Second text", L"0 11", L"Second text"},
        {"nothing selected", L"Third text", L"3 3", L"Second text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(host->Control(L"settext main " + row.text));
        ASSERT_TRUE(host->Control(L"select main " + row.select));
        runAgain();
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
        EXPECT_EQ(EncodedData(dialog, row.shown), row.shown);
        std::string shown(row.shown.begin(), row.shown.end());
        EXPECT_EQ(DecodeWindow(Preview(dialog)), shown);
    }
    // A selection no symbol holds: said so over the dialog, which keeps its text.
    ASSERT_TRUE(host->Control(L"settext main " + std::wstring(30000, L'a')));
    ASSERT_TRUE(host->Control(L"select main 0 30000"));
    runAgain();
    HWND box = WaitForMessageBox(*host, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Cannot encode that much text! Try a smaller selection.");
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(EncodedData(dialog), L"Second text");
    // One that does not fit the dialog's level: by how much, and the dialog keeps its text.
    ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 3);
    ASSERT_TRUE(host->Control(L"settext main " + std::wstring(1300, L'a')));
    ASSERT_TRUE(host->Control(L"select main 0 1300"));
    runAgain();
    box = WaitForMessageBox(*host, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box),
              L"The text needs 1,300 bytes; at level H a QR code holds at most 1,273.");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(EncodedData(dialog), L"Second text");
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "Second text");
}

// --- The keyboard alone -------------------------------------------------------------------

// Presses the keys and waits until the focus is on the control with that ID.
bool PressAndFocus(HWND dialog, std::vector<WORD> held, WORD key, int id) {
    Keys(std::move(held), key);
    return WaitUntil([&] { return FocusedId(dialog) == id; }, 3000);
}

TEST(DialogUse, TheWholeDialogFromTheKeyboard) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
    // The focus starts on Encoding; Tab follows the layout, left column first.
    EXPECT_TRUE(WaitUntil([&] { return FocusedId(dialog) == IDC_CMBENCODING; }));
    const std::vector<int> order = {IDC_EDTQUIETZONE,    IDC_CBBERRORCORRECTIONLEVEL,
                                    IDC_CBBDRAWINGMODE,  IDC_EDTCORNERTHICKNESS,
                                    IDC_EDTSCALETOSAVE,  IDC_BTNSAVETOFILE,
                                    IDC_BTNCOPY,         IDC_PGCQRDETAILS,
                                    IDC_PBPREVIEW,       IDC_CLRBXBACKGROUND,
                                    IDC_CLRBXFOREGROUND, IDC_CMBENCODING};
    std::vector<int> walked;
    for (size_t i = 0; i < order.size(); ++i) {
        Keys({}, VK_TAB);
        WaitUntil([&] { return FocusedId(dialog) == order[i]; }, 3000);
        walked.push_back(FocusedId(dialog));
    }
    EXPECT_EQ(walked, order);
    EXPECT_TRUE(PressAndFocus(dialog, {VK_SHIFT}, VK_TAB, IDC_CLRBXFOREGROUND));

    // The preview takes the focus with a focus rectangle, and Enter or Space opens the window.
    EXPECT_TRUE(PressAndFocus(dialog, {VK_SHIFT}, VK_TAB, IDC_CLRBXBACKGROUND));
    EXPECT_TRUE(PressAndFocus(dialog, {VK_SHIFT}, VK_TAB, IDC_PBPREVIEW));
    EXPECT_TRUE(WaitUntil([&] {
        // The dotted frame one pixel inside the white margin around the symbol.
        const std::string pixels = CaptureWindow(Preview(dialog));
        RECT box{};
        GetClientRect(Preview(dialog), &box);
        for (LONG x = 2; x < box.right - 2 && 3 * (box.right + x) + 2 < LONG(pixels.size()); ++x) {
            if (pixels[3 * (box.right + x)] == 0) return true;  // row 1
        }
        return false;
    }));
    for (WORD key : {VK_RETURN, VK_SPACE}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Space");
        Keys({}, key);
        HWND window = host->WaitForWindow(L"Preview 29x29 (21x21)");
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(window) || !IsWindow(window); }));
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
        SetFocus(nullptr);
        PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Preview(dialog)), TRUE);
        ASSERT_TRUE(WaitUntil([&] { return FocusedId(dialog) == IDC_PBPREVIEW; }));
    }

    // Ctrl+Tab and Ctrl+PgDn to the next page, with Shift or Ctrl+PgUp back.
    HWND memo = GetDlgItem(dialog, IDC_MMOENCODEDDATA);
    const struct {
        std::vector<WORD> held;
        WORD key;
        bool encodedData;
    } switches[] = {
        {{VK_CONTROL}, VK_TAB, true},
        {{VK_CONTROL, VK_SHIFT}, VK_TAB, false},
        {{VK_CONTROL}, VK_NEXT, true},
        {{VK_CONTROL}, VK_PRIOR, false},
    };
    for (const auto& step : switches) {
        Keys(step.held, step.key);
        EXPECT_TRUE(
            WaitUntil([&] { return (IsWindowVisible(memo) != FALSE) == step.encodedData; }, 3000));
    }

    // Every labelled control has its access key.
    const struct {
        WORD key;
        int id;
    } accessKeys[] = {{'E', IDC_CMBENCODING},
                      {'Q', IDC_EDTQUIETZONE},
                      {'C', IDC_CBBERRORCORRECTIONLEVEL},
                      {'D', IDC_CBBDRAWINGMODE},
                      {'L', IDC_EDTCORNERTHICKNESS},
                      {'Z', IDC_EDTSCALETOSAVE},
                      {'F', IDC_CLRBXFOREGROUND},
                      {'B', IDC_CLRBXBACKGROUND}};
    for (const auto& access : accessKeys) {
        EXPECT_TRUE(PressAndFocus(dialog, {VK_MENU}, access.key, access.id)) << char(access.key);
    }

    // On the background colour: the arrow keys onto "Custom..." open nothing and change
    // nothing; Enter opens the chooser, starting from the colour in use (white).
    Keys({}, VK_HOME);
    ASSERT_TRUE(WaitUntil([&] { return SelectedEntry(dialog, IDC_CLRBXBACKGROUND) == 0; }));
    Sleep(300);
    EXPECT_EQ(host->WaitForWindow(L"Color", true, 0), nullptr);
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
    Keys({}, VK_RETURN);
    HWND chooser = host->WaitForWindow(L"Color");
    ASSERT_NE(chooser, nullptr);
    for (int part : {kChooserRed, kChooserGreen, kChooserBlue}) {
        EXPECT_EQ(ControlText(chooser, part), L"255") << part;
    }
    PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
    EXPECT_TRUE(WaitUntil([&] { return SelectedEntry(dialog, IDC_CLRBXBACKGROUND) == 16; }));

    // Save... has one too: Alt+V opens the save dialog.
    Keys({VK_MENU}, 'V');
    HWND save = host->WaitForWindow(L"Save As");
    ASSERT_NE(save, nullptr);
    PostMessageW(save, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(save); }));
}

}  // namespace
