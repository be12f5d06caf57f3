// The QR dialog's remembered choices in-process: kept in a file and restored into a new
// dialog as the user left them, a damaged file restoring what it still holds usably and the
// defaults for the rest, a file that cannot be written reported, and the preview window's
// remembered size used only where it fits the screen.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "OSError.h"
#include "QRFormUnit.h"
#include "QrFormControls.h"
#include "QrPreviewForm.h"
#include "QrSettings.h"
#include "TestFolder.h"
#include "WideText.h"

namespace {

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) Application.HandleMessage();
}

std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

void WriteBytes(const std::u16string& file, const std::string& bytes) {
    HANDLE handle = CreateFileW(Wide(file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    ASSERT_EQ(written, bytes.size());
}

class QrSettings : public testing::Test, public TTestFolder {
public:
    QrSettings() : TTestFolder("pixelgram-settings-") {}
    void SetUp() override {
        Application.Initialize();
        Application.CaptureExceptions = true;
        Application.OnException = [this](const std::exception_ptr&) { ++errors; };
    }
    void TearDown() override { Application.OnException = nullptr; }

    // A new dialog that starts from the file, as the encode command opens it.
    std::unique_ptr<TQrForm> OpenWith(const std::u16string& file) {
        auto form = TForm::Create<TQrForm>(nullptr);
        form->SourceText = u"Hello";
        form->Restore(ReadQrSettings(file));
        form->Encode();
        return form;
    }
    // What a user's choice in a list does: the selection, then the list's notification.
    static void Choose(TQrForm& form, TComboBox& list, int index) {
        list.SetItemIndex(index);
        SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(list.Id(), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.Handle()));
    }

    // A file or folder name in the test's folder.
    std::u16string File(const std::u16string& leaf) const { return (Path() / leaf).u16string(); }

    int errors = 0;
};

TEST_F(QrSettings, EveryChoiceComesBackInTheNextDialog) {
    // A folder name beyond the ANSI code page: the file must keep it.
    const std::u16string saveFolder = File(u"\u041F\u0430\u043F\u043A\u0430 \u00E9");
    ASSERT_TRUE(CreateDirectoryW(Wide(saveFolder), nullptr));
    TCustomColors custom{};
    custom[0] = RGB(250, 240, 200);
    custom[15] = RGB(1, 2, 3);

    auto first = OpenWith(u"");
    const TQrFormControls ui(*first);
    Choose(*first, ui.cmbEncoding, 3);
    ui.edtQuietZone.SetText(u"2");
    Choose(*first, ui.cbbErrorCorrectionLevel, 1);
    Choose(*first, ui.cbbDrawingMode, 3);
    ui.edtCornerThickness.SetText(u"5");
    // In the colour chooser: a colour of the custom row, and the row changed.
    ui.clrbxBackground.OnChooseColor = [&](TColorBox& box, COLORREF& color) {
        box.SetCustomColors(custom);
        color = RGB(250, 240, 200);
        return true;
    };
    // "Custom...", picked with Enter.
    ui.clrbxBackground.SetItemIndex(0);
    SendMessageW(ui.clrbxBackground.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    Drain();
    Choose(*first, ui.clrbxForeground, 5);  // Navy
    ui.edtScaleToSave.SetText(u"4");
    // As the save dialog and the preview window leave them.
    TQrChoices saved = first->Choices();
    saved.SaveFilterIndex = 3;
    saved.SaveFolder = saveFolder;
    first->Restore(saved);
    first->RememberPreviewWindow(RECT{30, 40, 530, 420}, true);

    TQrChoices expected;
    expected.Encoding = 3;
    expected.QuietZone = 2;
    expected.ErrorCorrectionLevel = 1;
    expected.SetDrawingMode(3);
    expected.CornerThickness = 5;
    expected.Background = RGB(250, 240, 200);
    expected.Foreground = RGB(0, 0, 128);
    expected.BackgroundCustomColors = custom;
    expected.DotSize = 4;
    expected.SaveFolder = saveFolder;
    expected.SaveFilterIndex = 3;
    expected.PreviewWidth = 500;
    expected.PreviewHeight = 380;
    expected.PreviewLeft = 30;
    expected.PreviewTop = 40;
    expected.PreviewMaximized = true;
    ASSERT_TRUE(first->Choices() == expected);

    const std::u16string file = QrSettingsFile(Path().u16string());
    EXPECT_EQ(file, File(u"Pixelgram.ini"));
    WriteQrSettings(file, first->Choices());
    EXPECT_TRUE(ReadQrSettings(file) == expected);

    auto second = OpenWith(file);
    EXPECT_TRUE(second->Choices() == expected);
    // Restored through the handlers: the same symbol, the colours' and zone's warning, the
    // save dialog's type and folder.
    const TQrFormControls restored(*second);
    EXPECT_EQ(restored.lblQRMetrics.Text(), ui.lblQRMetrics.Text());
    EXPECT_EQ(second->Generator()->EncodedText(), u"Hello");
    EXPECT_EQ(restored.lblWarning.Text(), u"Quiet zone under 4 modules: some readers need 4");
    EXPECT_EQ(restored.clrbxBackground.ItemIndex(), 0);
    EXPECT_EQ(restored.clrbxBackground.CustomColors(), custom);
    EXPECT_EQ(restored.clrbxForeground.Item(restored.clrbxForeground.ItemIndex()), u"Navy");
    EXPECT_EQ(second->Choices().SaveFilterIndex, 3);
    EXPECT_EQ(second->Choices().SaveFolder, saveFolder);
    EXPECT_EQ(errors, 0);
}

struct TDamagedFile {
    const char* Name;
    std::optional<std::string> Bytes;           // none: no file at all
    std::function<void(TQrChoices&)> Survives;  // what the file still sets
};

std::string Ini(const std::string& dialog, const std::string& preview = "") {
    std::string text = "[QR Code]\r\n" + dialog;
    if (!preview.empty()) text += "[Preview window]\r\n" + preview;
    return text;
}

// Deterministic noise with NUL bytes, line breaks and brackets among it.
std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 23);
    }
    return bytes;
}

// The text as a UTF-16 file: its byte-order mark, then little-endian code units.
std::string Utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

TEST_F(QrSettings, ADamagedFileKeepsWhatItHoldsUsablyAndTheDefaultsForTheRest) {
    const auto none = [](TQrChoices&) {};
    const std::string unicode = Utf16File(u"[QR Code]\r\nDotSize=7\r\n");
    const std::vector<TDamagedFile> files = {
        {"no file", std::nullopt, none},
        {"empty", "", none},
        {"another program's section", "[Other]\r\nEncoding=3\r\nDotSize=7\r\n", none},
        {"out of range",
         Ini("Encoding=8\r\nQuietZone=101\r\nErrorCorrectionLevel=4\r\nDrawingMode=6\r\n"
             "CornerThickness=101\r\nDotSize=0\r\nSaveFileType=0\r\nForeground=#000080\r\n"),
         [](TQrChoices& s) { s.Foreground = RGB(0, 0, 128); }},
        {"not numbers",
         Ini("Encoding=two\r\nQuietZone=2.5\r\nErrorCorrectionLevel=-1\r\nCornerThickness=0x3\r\n"
             "DotSize=99999999999\r\nSaveFileType=99\r\nDrawingMode=4\r\n"),
         [](TQrChoices& s) {
             s.SetDrawingMode(4);
             s.SaveFilterIndex = 2;  // proposed by the vector mode, as a choice of it does
         }},
        {"unknown colours",
         Ini("Background=purple\r\nForeground=#12345\r\n"
             "BackgroundCustomColors=#FF0000,bad,#00ff00\r\nForegroundCustomColors=#0000FF,\r\n"),
         [](TQrChoices& s) {
             s.BackgroundCustomColors[0] = RGB(255, 0, 0);
             s.BackgroundCustomColors[2] = RGB(0, 255, 0);
             s.ForegroundCustomColors[0] = RGB(0, 0, 255);
         }},
        {"the last file type", Ini("SaveFileType=5\r\n"),
         [](TQrChoices& s) { s.SaveFilterIndex = 5; }},
        {"a file type beyond the last", Ini("SaveFileType=6\r\n"), none},
        {"folder that does not exist", Ini("SaveFolder=C:\\no\\such\\folder\r\n"), none},
        {"relative folder", Ini("SaveFolder=.\r\nSaveFileType=3\r\n"),
         [](TQrChoices& s) { s.SaveFilterIndex = 3; }},
        {"preview size and state", Ini("", "Width=-300\r\nHeight=abc\r\nMaximized=yes\r\n"), none},
        {"preview size kept", Ini("", "Width=640\r\nHeight=480\r\nMaximized=1\r\n"),
         [](TQrChoices& s) {
             s.PreviewWidth = 640;
             s.PreviewHeight = 480;
             s.PreviewMaximized = true;
         }},
        // A place off the screens is kept: the window moves it onto one when it opens.
        {"preview place kept", Ini("", "Left=-1900\r\nTop=35\r\n"),
         [](TQrChoices& s) {
             s.PreviewLeft = -1900;
             s.PreviewTop = 35;
         }},
        {"preview place needs both", Ini("", "Left=100\r\nTop=x\r\n"), none},
        {"truncated in a value",
         "[QR Code]\r\nEncoding=6\r\nErrorCorrectionLevel=2\r\nForeground=#00",
         [](TQrChoices& s) {
             s.Encoding = 6;
             s.ErrorCorrectionLevel = 2;
         }},
        {"truncated in the heading", "[QR Co", none},
        {"binary", Noise(4096), none},
        {"larger than any settings file", Ini("DotSize=7\r\n") + std::string(2 << 20, ' '), none},
        {"UTF-16 from another program", unicode, [](TQrChoices& s) { s.DotSize = 7; }},
        // Characters whose low byte is an ASCII digit or letter: \u0141 would pass for "A",
        // \u0130 for "0", \u0132 for "2".
        {"digits of other scripts",
         Utf16File(u"[QR Code]\r\nBackground=#\u0141\u0141\u0141\u0141\u0141\u0141\r\n"
                   u"Foreground=#0000\u0130\u0130\r\nQuietZone=1\u0130\r\nDotSize=\u0132\r\n"
                   u"CornerThickness=\uFF13\r\n"),
         none},
    };
    int row = 0;
    for (const TDamagedFile& damaged : files) {
        SCOPED_TRACE(damaged.Name);
        // A name of its own for every file: nothing read before can be remembered.
        const std::u16string file = File(u"damaged" + U16(std::to_wstring(++row)) + u".ini");
        if (damaged.Bytes) WriteBytes(file, *damaged.Bytes);
        TQrChoices expected;
        damaged.Survives(expected);
        auto form = OpenWith(file);
        EXPECT_TRUE(form->Choices() == expected);
        EXPECT_EQ(form->Generator()->EncodedText(), u"Hello");
    }
    // The editor's folder is gone: the defaults, and the next close makes it again.
    const std::u16string missing = File(u"gone") + u"\\Pixelgram.ini";
    EXPECT_TRUE(OpenWith(missing)->Choices() == TQrChoices());
    TQrChoices settings;
    settings.DotSize = 3;
    WriteQrSettings(missing, settings);
    EXPECT_TRUE(ReadQrSettings(missing) == settings);
    EXPECT_EQ(errors, 0);
}

TEST_F(QrSettings, AFileWithoutTheUtf16MarkIsRewrittenWithItKeepingEverythingItHolds) {
    // A Cyrillic folder name, which no ANSI code page of the West can hold.
    const std::u16string folder = File(u"\u041F\u0430\u043F\u043A\u0430");
    ASSERT_TRUE(CreateDirectoryW(Wide(folder), nullptr));
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"ANSI", "; a comment\r\n[Other]\r\nName=caf\xE9\r\n[QR Code]\r\nDotSize=7\r\n"},
        {"UTF-8 after its mark",
         "\xEF\xBB\xBF; a comment\r\n[Other]\r\nName=\xD0\x9F\xC3\xA9\r\n[QR Code]\r\n"},
        {"big-endian UTF-16",
         [] {
             std::string bytes = "\xFE\xFF";
             for (char16_t c : std::u16string(u"; a comment\r\n[Other]\r\nName=\u041F\r\n"))
                 bytes += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
             return bytes;
         }()},
        {"empty", ""},
    };
    int row = 0;
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        const std::u16string file = File(u"plain" + U16(std::to_wstring(++row)) + u".ini");
        WriteBytes(file, bytes);
        // Read as the profile functions read it before anything is written.
        wchar_t before[64] = {};
        GetPrivateProfileStringW(L"Other", L"Name", L"", before, 64, Wide(file));
        TQrChoices settings;
        settings.SaveFolder = folder;
        settings.DotSize = 9;
        WriteQrSettings(file, settings);

        const TQrChoices read = ReadQrSettings(file);
        EXPECT_EQ(read.SaveFolder, folder);
        EXPECT_EQ(read.DotSize, 9);
        wchar_t after[64] = {};
        GetPrivateProfileStringW(L"Other", L"Name", L"", after, 64, Wide(file));
        EXPECT_STREQ(after, before);
        HANDLE handle = CreateFileW(Wide(file), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        char text[4096] = {};
        DWORD length = 0;
        ReadFile(handle, text, sizeof text, &length, nullptr);
        CloseHandle(handle);
        const std::string written(text, length);
        EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
        if (!bytes.empty()) {
            EXPECT_NE(written.find(std::string("c\0o\0m\0m\0e\0n\0t\0", 14)), std::string::npos);
        }
    }
    EXPECT_EQ(errors, 0);
}

TEST_F(QrSettings, AFileThatIsThereButCannotBeOpenedIsReportedNotReadAsTheDefaults) {
    const std::u16string file = File(u"Pixelgram.ini");
    WriteBytes(file, Ini("DotSize=7\r\n"));
    {
        // Another program holds it without sharing it.
        HANDLE held = CreateFileW(Wide(file), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        try {
            ReadQrSettings(file);
            ADD_FAILURE() << "read";
        } catch (const EQrSettingsUnreadable& e) {
            EXPECT_NE(e.Message().find(file), std::u16string::npos);
            EXPECT_NE(e.Message().find(u"leaves the file as it is"), std::u16string::npos);
        }
        CloseHandle(held);
    }
    EXPECT_EQ(ReadQrSettings(file).DotSize, 7);
    // A file that is not there is no error: the defaults.
    EXPECT_TRUE(ReadQrSettings(File(u"missing.ini")) == TQrChoices());
    EXPECT_TRUE(ReadQrSettings(File(u"no-folder") + u"\\Pixelgram.ini") == TQrChoices());
}

TEST_F(QrSettings, AFileThatCannotBeWrittenRaisesASystemError) {
    const std::u16string folderInTheWay = File(u"Pixelgram.ini");
    ASSERT_TRUE(CreateDirectoryW(Wide(folderInTheWay), nullptr));
    const std::vector<std::u16string> files = {
        folderInTheWay,
        File(u"two") + u"\\missing\\Pixelgram.ini",
    };
    for (const std::u16string& file : files) {
        EXPECT_THROW(WriteQrSettings(file, TQrChoices()), EOSError);
    }
}

TEST_F(QrSettings, PreviewWindowTakesTheRememberedSizeOnlyWhereItFits) {
    auto form = OpenWith(u"");
    auto frameOf = [&](SIZE remembered) {
        form->RememberPreviewWindow(RECT{0, 0, remembered.cx, remembered.cy}, false);
        const auto preview = TForm::Create<TQrPreviewForm>(*form);
        RECT frame{};
        GetWindowRect(preview->Handle(), &frame);
        return frame;
    };
    const RECT designed = frameOf(SIZE{0, 0});
    const SIZE designedSize{designed.right - designed.left, designed.bottom - designed.top};
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE workSize{work.right - work.left, work.bottom - work.top};
    const struct {
        const char* name;
        SIZE remembered, expected;
    } rows[] = {
        {"fits", {500, 380}, {500, 380}},
        {"the whole work area", workSize, workSize},
        {"wider than the screen", {workSize.cx + 1, 380}, designedSize},
        {"taller than the screen", {500, workSize.cy + 1}, designedSize},
        {"smaller than a window can be", {10, 10}, designedSize},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const RECT frame = frameOf(row.remembered);
        EXPECT_EQ(frame.right - frame.left, row.expected.cx);
        EXPECT_EQ(frame.bottom - frame.top, row.expected.cy);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
    }
}

}  // namespace
