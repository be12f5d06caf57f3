// The QR dialog's remembered choices in the stand-in editor: every choice made as a user
// makes it comes back when the dialog opens again, in the same editor and in a new one, and
// the preview still reads; a damaged settings file or a folder that cannot be written never
// bothers the user.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutputSession.h"
#include "QRFormResources.h"
#include "QrPreviewResources.h"

using namespace pixelgram;

namespace {

// The system colour chooser's controls (its dialog template's IDs).
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708, kChooserAdd = 712;

const std::wstring kText = L"Hello, world";

HWND Preview(HWND dialog) { return GetDlgItem(dialog, IDC_PBPREVIEW); }

COLORREF ChosenColour(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    return static_cast<COLORREF>(SendMessageW(box, CB_GETITEMDATA, index, 0));
}

// Picks "Custom..." and in the system's chooser a colour by its numbers, which it also adds
// to the chooser's custom row.
bool ChooseCustomColour(hostdriver::THost& host, HWND dialog, int id, COLORREF colour) {
    PickEntryWithEnter(dialog, id, 0);
    HWND chooser = host.WaitForWindow(L"Color");
    if (chooser == nullptr) return false;
    const std::pair<int, int> parts[] = {{kChooserRed, GetRValue(colour)},
                                         {kChooserGreen, GetGValue(colour)},
                                         {kChooserBlue, GetBValue(colour)}};
    for (const auto& [edit, value] : parts) {
        TypeText(chooser, edit, std::to_wstring(value));
    }
    SendMessageW(chooser, WM_COMMAND, MAKEWPARAM(kChooserAdd, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(chooser, kChooserAdd)));
    PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    return WaitForClose(chooser) && WaitUntil([&] { return ChosenColour(dialog, id) == colour; });
}

// What the dialog shows of every choice.
struct TShown {
    std::vector<int> Entries;
    std::vector<std::wstring> Texts;
    COLORREF Background = 0, Foreground = 0;
    bool operator==(const TShown&) const = default;
};

TShown Shown(HWND dialog) {
    TShown shown;
    for (int list : {IDC_CMBENCODING, IDC_CBBERRORCORRECTIONLEVEL, IDC_CBBDRAWINGMODE,
                     IDC_CLRBXBACKGROUND, IDC_CLRBXFOREGROUND}) {
        shown.Entries.push_back(SelectedEntry(dialog, list));
    }
    for (int text : {IDC_EDTQUIETZONE, IDC_EDTCORNERTHICKNESS, IDC_EDTSCALETOSAVE, IDC_LBLQRMETRICS,
                     IDC_LBLWARNING}) {
        shown.Texts.push_back(ControlText(dialog, text));
    }
    shown.Background = ChosenColour(dialog, IDC_CLRBXBACKGROUND);
    shown.Foreground = ChosenColour(dialog, IDC_CLRBXFOREGROUND);
    return shown;
}

// A click on the dialog's preview opens the preview window.
HWND OpenPreviewWindow(hostdriver::THost& host, HWND dialog) {
    const std::wstring caption = L"Preview " + ControlText(dialog, IDC_LBLQRMETRICS);
    PostMessageW(Preview(dialog), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(Preview(dialog), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    return host.WaitForWindow(caption);
}

SIZE FrameSize(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

bool CloseByItsBox(HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return WaitForClose(window);
}

// The settings file's text; the profile functions write it as UTF-16 after a byte-order mark.
std::wstring SettingsText(const std::wstring& path) {
    const std::string bytes = ReadFileBytes(path);
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return bytes.rfind("\xFF\xFE", 0) == 0 ? text : std::wstring();
}

TEST(Settings, EveryChoiceComesBackInTheSameEditorAndInANewOne) {
    TScratchFolder folder("settings");
    const std::vector<std::wstring> editor = {L"--text", kText, L"--config-dir",
                                              folder.Windows("config")};
    TShown chosen;
    {
        auto host = StartPixelgram(editor);
        ASSERT_TRUE(host->Ready());
        HWND dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        ChooseEntry(dialog, IDC_CMBENCODING, 3);  // ISO-8859-1
        TypeText(dialog, IDC_EDTQUIETZONE, L"2");
        ChooseEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL, 2);  // Q
        ChooseEntry(dialog, IDC_CBBDRAWINGMODE, 2);           // rectangles, proportional
        TypeText(dialog, IDC_EDTCORNERTHICKNESS, L"3");
        ChooseEntry(dialog, IDC_CLRBXBACKGROUND, 19);  // Cream
        ASSERT_TRUE(ChooseCustomColour(*host, dialog, IDC_CLRBXFOREGROUND, RGB(0, 0, 160)));
        TypeText(dialog, IDC_EDTSCALETOSAVE, L"4");
        // The save dialog's folder and type: a JPEG in the scratch folder.
        ASSERT_TRUE(SaveThroughDialog(*host, dialog, folder.Windows("first"), 3).Closed);
        ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(folder.Windows("first.jpg")).empty(); }));
        HWND preview = OpenPreviewWindow(*host, dialog);
        ASSERT_NE(preview, nullptr);
        SetWindowPos(preview, nullptr, 0, 0, 500, 380, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(WaitUntil([&] { return FrameSize(preview).cx == 500; }));
        ASSERT_TRUE(CloseByItsBox(preview));

        chosen = Shown(dialog);
        const std::vector<int> entries = {3, 2, 2, 19, 0};
        EXPECT_EQ(chosen.Entries, entries);
        EXPECT_EQ(chosen.Texts[0], L"2");
        EXPECT_EQ(chosen.Texts[1], L"3");
        EXPECT_EQ(chosen.Texts[2], L"4");
        EXPECT_EQ(chosen.Texts[4], L"Quiet zone under 4 modules: some readers need 4");
        EXPECT_EQ(chosen.Foreground, RGB(0, 0, 160));
        PostMessageW(GetDlgItem(dialog, IDC_CMBENCODING), WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));

        // Opened again in the same editor: as it was left.
        dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Shown(dialog) == chosen);
        EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
        PostMessageW(GetDlgItem(dialog, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
        HWND saveDialog = WaitForSaveDialog(*host);
        ASSERT_NE(saveDialog, nullptr);
        EXPECT_EQ(SaveDialogFileType(saveDialog), 3);
        // A bare name lands in the folder saved to last.
        ASSERT_TRUE(CompleteSaveDialog(*host, saveDialog, L"again").Closed);
        EXPECT_TRUE(WaitUntil([&] { return !ReadFileBytes(folder.Windows("again.jpg")).empty(); }));
        preview = OpenPreviewWindow(*host, dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(FrameSize(preview).cx, 500);
        EXPECT_EQ(FrameSize(preview).cy, 380);
        ShowWindowAsync(preview, SW_MAXIMIZE);
        ASSERT_TRUE(WaitUntil([&] { return IsZoomed(preview) != FALSE; }));
        ASSERT_TRUE(CloseByItsBox(preview));
        ASSERT_TRUE(CloseByItsBox(dialog));  // the close box
    }

    // The colour added to the chooser's custom row is kept with the foreground's.
    const std::wstring file = SettingsText(folder.Windows("config/Pixelgram.ini"));
    const size_t custom = file.find(L"ForegroundCustomColors=");
    ASSERT_NE(custom, std::wstring::npos);
    EXPECT_NE(file.substr(custom, file.find(L'\r', custom) - custom).find(L"#0000A0"),
              std::wstring::npos);

    // A new editor process: the same again, the preview window maximized as it was left.
    auto host = StartPixelgram(editor);
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Shown(dialog) == chosen);
    EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
    HWND preview = OpenPreviewWindow(*host, dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return IsZoomed(preview) != FALSE; }));
    ASSERT_TRUE(CloseByItsBox(preview));
    EXPECT_EQ(host->WaitForWindow(L"Pixelgram", true, 0), nullptr);
}

TEST(Settings, ADamagedFileOrAFolderThatCannotBeWrittenNeverShowsAnError) {
    TScratchFolder folder("bad-settings");
    // The damaged file: the first 4 KB of a program, NUL bytes and all.
    ASSERT_TRUE(RunShell("mkdir -p '" + folder.Unix("damaged") + "' && head -c 4096 /bin/sh > '" +
                         folder.Unix("damaged/Pixelgram.ini") + "'"));
    if (!folder.MakeReadOnlyFolder("read-only")) GTEST_SKIP() << "no immutable folders here";
    const struct {
        const char* name;
        std::string config;
        bool kept;  // whether the next opening sees this one's choice
    } rows[] = {
        {"damaged file", "damaged", true},
        {"read-only folder", "read-only", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto host = StartPixelgram({L"--text", kText, L"--config-dir", folder.Windows(row.config)});
        ASSERT_TRUE(host->Ready());
        HWND dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(WaitForControlText(dialog, IDC_LBLQRMETRICS, L"29x29 (21x21)"), L"29x29 (21x21)");
        EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"4");
        EXPECT_EQ(DecodeWindow(Preview(dialog)), "Hello, world");
        TypeText(dialog, IDC_EDTQUIETZONE, L"2");
        const size_t debugLines = host->DebugLines().size();
        ASSERT_TRUE(CloseByItsBox(dialog));
        if (!row.kept) {
            const auto line =
                host->WaitForDebug("Pixelgram> EOSError: ", hostdriver::kWait, debugLines);
            EXPECT_TRUE(line.has_value());
        }
        dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), row.kept ? L"2" : L"4");
        EXPECT_EQ(host->WaitForWindow(L"Pixelgram", true, 0), nullptr);
    }
    EXPECT_TRUE(folder.Entries("read-only").empty());
}

TEST(Settings, AFileAnotherProgramHoldsAsTheDialogOpensIsLeftAsItWas) {
    TScratchFolder folder("held-settings");
    ASSERT_TRUE(RunShell("mkdir -p '" + folder.Unix("config") + "'"));
    const std::wstring file = folder.Windows("config/Pixelgram.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(L"QR Code", L"QuietZone", L"2", file.c_str()));
    const std::string before = ReadFileBytes(file);
    ASSERT_FALSE(before.empty());

    auto host = StartPixelgram({L"--text", kText, L"--config-dir", folder.Windows("config")});
    ASSERT_TRUE(host->Ready());
    // This process holds the file, sharing nothing, while the dialog opens.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND dialog = OpenQrDialog(*host);
    const std::optional<std::string> line =
        host->WaitForDebug("Pixelgram> EQrSettingsUnreadable: ");
    CloseHandle(held);  // done with it before the dialog closes, which could then write
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->find("Pixelgram.ini"), std::string::npos) << *line;
    EXPECT_NE(line->find("leaves the file as it is"), std::string::npos) << *line;
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"4");
    TypeText(dialog, IDC_EDTQUIETZONE, L"7");
    ASSERT_TRUE(CloseByItsBox(dialog));
    EXPECT_EQ(ReadFileBytes(file), before);

    // The next opening reads the user's settings again, and its closing keeps them.
    dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"2");
    ASSERT_TRUE(CloseByItsBox(dialog));
    EXPECT_EQ(host->DebugLines().size(), 1u);
    EXPECT_EQ(host->WaitForWindow(L"Pixelgram", true, 0), nullptr);
}

TEST(Settings, RememberedChoicesTooSmallForTheTextGiveWayToTheDefaultEncodingAndLevel) {
    TScratchFolder folder("small-settings");
    const std::wstring config = folder.Windows("config");
    ASSERT_TRUE(RunShell("mkdir -p '" + folder.Unix("config") + "'"));
    // ISO-8859-1 at level H holds 1273 bytes at most; the digits fit as numbers at level L.
    const std::wstring file = config + L"\\Pixelgram.ini";
    for (const auto& [key, value] :
         {std::pair{L"Encoding", L"3"}, {L"ErrorCorrectionLevel", L"3"}, {L"QuietZone", L"2"}}) {
        ASSERT_TRUE(WritePrivateProfileStringW(L"QR Code", key, value, file.c_str()));
    }
    const std::wstring digits(1300, L'7');
    auto host = StartPixelgram({L"--text", digits, L"--config-dir", config});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SelectedEntry(dialog, IDC_CMBENCODING), 0);
    EXPECT_EQ(SelectedEntry(dialog, IDC_CBBERRORCORRECTIONLEVEL), 0);
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"2");
    EXPECT_EQ(EncodedData(dialog, digits), digits);
    EXPECT_EQ(host->WaitForWindow(L"Pixelgram", true, 0), nullptr);
}

}  // namespace
