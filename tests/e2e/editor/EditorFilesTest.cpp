// Pixelgram's files in the real Notepad++ when names, disks and locks go wrong, as a user
// meets them: names that end in dots or spaces, device names, a name too long for the save
// dialog, a full drive, a save cut short by a killed editor, and a settings file that another
// program holds while the dialog opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorSession.h"
#include "OutputSession.h"
#include "PixelgramSession.h"
#include "QRFormResources.h"

using namespace editor;
using namespace pixelgram;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The editor with a document selected and the QR dialog open on it.
HWND OpenOn(TEditor& npp, const std::string& text) {
    if (!npp.Ready() || !npp.NewDocument("utf8", text) || !npp.Ask({L"select", L"0", L"-1"}))
        return nullptr;
    return npp.OpenQrDialog();
}

bool CloseDialog(HWND dialog) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return WaitForClose(dialog);
}

TEST(PixelgramFilesInNotepadPlusPlus,
     NamesAreTakenAsStoredAndDevicesLongNamesAndFullDrivesRefused) {
    const TScratchFolder folder("editor-names");
    TEditor npp;
    HWND dialog = OpenOn(npp, "Names");
    ASSERT_NE(dialog, nullptr);

    // Dots and spaces that end a name are no part of it.
    ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows("qr.png.")).Closed);
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTFILENAME, folder.Windows("qr.png")),
              folder.Windows("qr.png"));
    EXPECT_EQ(ReadFileBytes(folder.Windows("qr.png")).substr(0, 4), "\x89PNG");
    EXPECT_EQ(DecodeFile(folder.Unix("qr.png")), "Names");
    ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows("spaced.svg  ")).Closed);
    EXPECT_EQ(WaitForControlText(dialog, IDC_EDTFILENAME, folder.Windows("spaced.svg")),
              folder.Windows("spaced.svg"));

    // A device's name, and a name longer than the save dialog takes (with Enter, which the
    // dialog used to ignore): refused with a message while the dialog stays open.
    const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e');
    ASSERT_TRUE(RunShell("mkdir -p '" + folder.Unix(deep) + "'"));
    std::wstring tooLong = folder.Windows(deep + "/" + std::string(100, 'q') + ".bmp");
    for (wchar_t& c : tooLong)
        if (c == L'/') c = L'\\';
    PostMessageW(GetDlgItem(dialog, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
    HWND save = WaitForSaveDialog(npp);
    ASSERT_NE(save, nullptr);
    TypeSaveFileName(save, folder.Windows("com1.svg"));
    PressSave(save);
    std::wstring text = AnswerMessage(save);
    EXPECT_NE(text.find(L"COM1 is the name of a device, not of a file"), std::wstring::npos)
        << Narrow(text);
    TypeSaveFileName(save, tooLong);
    PressEnterInFileName(save);
    text = AnswerMessage(save);
    EXPECT_NE(text.find(L"This name is too long"), std::wstring::npos) << Narrow(text);
    ASSERT_TRUE(IsWindowVisible(save));
    PostMessageW(GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitForClose(save));

    // A full drive: the system's words for it, and the old file as it was.
    const TSmallDrive drive(folder, "small");
    if (drive.Mounted()) {
        const std::wstring name = folder.Windows("small/qr.bmp");
        ASSERT_TRUE(SaveThroughDialog(npp, dialog, name).Closed);
        ASSERT_EQ(WaitForControlText(dialog, IDC_EDTFILENAME, name), name);
        const std::string old = ReadFileBytes(name);
        ASSERT_FALSE(old.empty());
        ASSERT_TRUE(drive.Fill());
        TypeText(dialog, IDC_EDTSCALETOSAVE, L"20");
        ASSERT_TRUE(SaveThroughDialog(npp, dialog, name).Asked);
        text = AnswerMessage(dialog);
        EXPECT_NE(text.find(L"qr.bmp\": " + SystemErrorWords(ERROR_DISK_FULL)), std::wstring::npos)
            << Narrow(text);
        EXPECT_EQ(ReadFileBytes(name), old);
        EXPECT_EQ(folder.Entries("small"), (std::vector<std::string>{"filler", "qr.bmp"}));
    } else {
        std::printf(
            "no tmpfs can be mounted here (root or sudo needed): the full drive is left out\n");
    }
    EXPECT_TRUE(CloseDialog(dialog));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{std::string(100, 'd'), "qr.png", "small", "spaced.svg"}));
}

// The save dialog takes 259 characters with the folder: a drive of its own for the folder
// leaves room for last parts of up to 255 characters ("R:\\" and the name), where the file
// written beside the name once passed the limit of one folder entry ("File not found").
TEST(PixelgramFilesInNotepadPlusPlus, NamesWithTheLongestLastPartsSave) {
    const TScratchFolder folder("editor-long-names");
    const std::string drive = "\"$WINEPREFIX/dosdevices/r:\"";
    ASSERT_TRUE(RunShell("ln -sfn '" + folder.Unix() + "' " + drive));
    TEditor npp;
    HWND dialog = OpenOn(npp, "Long names");
    ASSERT_NE(dialog, nullptr);
    for (const size_t length : {241u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string leaf = std::string(length - 4, 'n') + ".png";
        ASSERT_TRUE(SaveThroughDialog(npp, dialog, L"R:\\" + std::wstring(leaf.begin(), leaf.end()))
                        .Closed);
        ASSERT_TRUE(WaitUntil([&] { return folder.Entries() == std::vector<std::string>{leaf}; }))
            << (folder.Entries().empty() ? std::string("nothing") : folder.Entries()[0]);
        EXPECT_EQ(npp.WaitForWindow(L"Pixelgram", true, 0), nullptr);
        // The reader's tools take a shorter name.
        ASSERT_TRUE(RunShell("mv '" + folder.Unix(leaf) + "' '" + folder.Unix("short.png") + "'"));
        EXPECT_EQ(DecodeFile(folder.Unix("short.png")), "Long names");
        ASSERT_TRUE(RunShell("rm -f '" + folder.Unix("short.png") + "'"));
    }
    EXPECT_TRUE(CloseDialog(dialog));
    EXPECT_TRUE(RunShell("rm -f " + drive));
}

TEST(PixelgramFilesInNotepadPlusPlus, ASaveAfterAKilledEditorRemovesTheFragmentItLeft) {
    const TScratchFolder folder("editor-killed");
    {
        TEditor npp;
        HWND dialog = OpenOn(npp, "Killed");
        ASSERT_NE(dialog, nullptr);
        // A BMP file of 1.47 GB (22,100 pixels square), written when the editor is ended.
        TypeText(dialog, IDC_EDTQUIETZONE, L"100");
        TypeText(dialog, IDC_EDTSCALETOSAVE, L"100");
        PostMessageW(GetDlgItem(dialog, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
        HWND save = WaitForSaveDialog(npp);
        ASSERT_NE(save, nullptr);
        TypeSaveFileName(save, folder.Windows("big.bmp"));
        PressSave(save);
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<std::string> entries = folder.Entries();
            return entries.size() == 1 && entries[0].rfind("big.bmp.~", 0) == 0;
        }));
        ASSERT_TRUE(npp.Kill());
    }
    const std::vector<std::string> left = folder.Entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("big.bmp.~", 0), 0u);

    TEditor npp;
    HWND dialog = OpenOn(npp, "Killed");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SaveThroughDialog(npp, dialog, folder.Windows("big.bmp")).Closed);
    ASSERT_TRUE(WaitUntil([&] { return folder.Entries() == std::vector<std::string>{"big.bmp"}; }))
        << left[0];
    EXPECT_EQ(DecodeFile(folder.Unix("big.bmp")), "Killed");
    EXPECT_TRUE(CloseDialog(dialog));
}

TEST(PixelgramFilesInNotepadPlusPlus, ASettingsFileAnotherProgramHoldsAsTheDialogOpensIsKept) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    // The portable editor's folder for plugin settings.
    ASSERT_TRUE(RunShell("mkdir -p '" + npp.File("plugins/Config") + "'"));
    const std::wstring file = hostdriver::WinePath(npp.File("plugins/Config/Pixelgram.ini"));
    ASSERT_TRUE(WritePrivateProfileStringW(L"QR Code", L"QuietZone", L"2", file.c_str()));
    const std::string before = ReadFileBytes(file);

    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND dialog = OpenOn(npp, "Held");
    CloseHandle(held);  // let go of before the dialog closes, which could then write
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"4");
    TypeText(dialog, IDC_EDTQUIETZONE, L"7");
    ASSERT_TRUE(CloseDialog(dialog));
    EXPECT_EQ(ReadFileBytes(file), before);

    dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, IDC_EDTQUIETZONE), L"2");
    EXPECT_TRUE(CloseDialog(dialog));
}

}  // namespace
