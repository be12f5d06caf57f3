// Reading QR codes back in the real Notepad++: what Pixelgram copies and saves comes back into
// the document as the same text, through the clipboard, picture files and the screen; several
// symbols, light on dark, nothing found, a document whose code page cannot hold the text, and
// undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "EditorSession.h"
#include "EncoderRegistry.h"
#include "OutputSession.h"
#include "PixelgramSession.h"
#include "ProbeClient.h"
#include "QRCodeGenerator.h"
#include "QRFormResources.h"
#include "Utf8.h"

using namespace editor;
using namespace pixelgram;

namespace {

// These are passed to PixelgramCommand as they stand, with the & that marks the access key and the
// dots at the end.
const char kFromClipboard[] = "Decode QR code from &clipboard";
const char kOnScreen[] = "Decode QR codes on &screen";
const char kFromFile[] = "Decode QR code from &file...";

void RunCommand(TEditor& npp, const char* command) {
    // Posted, not sent: the command may open a message box or a file dialog, and a sent message
    // would hold the test until that closed.
    PostMessageW(npp.MainWindow(), WM_COMMAND, MAKEWPARAM(npp.PixelgramCommand(command), 0), 0);
}

// The probe answers in hex, so bytes of any code page come through unchanged. No answer is treated
// like an empty one.
std::string Document(TEditor& npp) { return probe::FromHex(npp.Ask({L"document"}).value_or("")); }

// Waits until the active document holds the bytes; returns what it held last. The document
// is then marked unmodified, so that closing the editor asks nothing.
std::string WaitForDocument(TEditor& npp, const std::string& bytes) {
    std::string last;
    // last is set inside the condition, so after a timeout the caller's comparison shows what the
    // document really held. Text that is already there passes at once, so callers start from a
    // different content.
    WaitUntil([&] { return (last = Document(npp)) == bytes; });
    npp.Ask({L"saved"});
    return last;
}

bool CloseDialog(HWND dialog) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return WaitForClose(dialog);
}

// Symbols drawn by this process, white around them, side by side.
TPicture Symbols(const std::vector<std::u16string>& texts, bool lightOnDark = false,
                 int encoding = qeUTF8) {
    constexpr int32_t kScale = 4, kGap = 40;
    std::vector<std::unique_ptr<TQRCodeGenerator>> symbols;
    int32_t width = kGap, height = 0;
    for (const std::u16string& text : texts) {
        auto& g = *symbols.emplace_back(std::make_unique<TQRCodeGenerator>());
        RegisterEncoders(g);
        g.BeginUpdate();
        g.SetData(text);
        g.SetEncoding(encoding);
        g.EndUpdate(true);
        width += g.Columns() * kScale + kGap;
        height = std::max(height, g.Rows() * kScale + 2 * kGap);
    }
    TPicture picture{width, height, std::vector<uint32_t>(size_t(width) * height, 0xFFFFFF)};
    int32_t left = kGap;
    for (const auto& g : symbols) {
        for (int32_t y = 0; y < g->Rows() * kScale; ++y)
            for (int32_t x = 0; x < g->Columns() * kScale; ++x)
                picture.Pixels[size_t(kGap + y) * width + left + x] =
                    g->IsDark(y / kScale, x / kScale) != lightOnDark ? 0 : 0xFFFFFF;
        left += g->Columns() * kScale + kGap;
    }
    return picture;
}

// The picture alone on the clipboard, as a 32-bit top-down DIB.
bool PutOnClipboard(const TPicture& picture) {
    const size_t bytes = picture.Pixels.size() * 4;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + bytes);
    if (!memory) return false;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
    *header = {};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = picture.Width;
    // A negative height means that the first row in memory is the top one.
    header->biHeight = -picture.Height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    // The pixels follow the header directly: an uncompressed 32-bit bitmap has no colour table,
    // and its rows need no padding.
    std::memcpy(header + 1, picture.Pixels.data(), bytes);
    GlobalUnlock(memory);
    // Another program may hold the clipboard open for a moment, so opening it is tried again until
    // it works or the wait ends.
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return false;
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_DIB, memory) != nullptr;
    CloseClipboard();
    // Once SetClipboardData succeeds, the system owns the memory and it must not be freed here;
    // after a failure it is still ours.
    if (!placed) GlobalFree(memory);
    return placed;
}

bool PutUnicodeTextOnClipboard(const std::u16string& text) {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return placed;
}

bool PutTextOnClipboard(const char* text) {
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return false;
    // Also removes a picture left by an earlier test, so that text is really the one thing on
    // offer.
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    // The terminating zero is copied too, because CF_TEXT has no other mark for its end.
    std::memcpy(GlobalLock(memory), text, std::strlen(text) + 1);
    GlobalUnlock(memory);
    const bool placed = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return placed;
}

// The Encoded Data page's text as UTF-8, its lines joined by CR LF as the page shows them.
std::string EncodedDataPage(HWND dialog) {
    const std::wstring text = EncodedData(dialog);
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// Opens the QR dialog over the document's whole text, chooses the encoding and copies the
// symbol. The dialog stays open; null when a step failed.
HWND EncodeAndCopy(TEditor& npp, const std::string& utf8, int encoding) {
    if (!npp.NewDocument("utf8", utf8) || !npp.Ask({L"select", L"0", L"-1"})) return nullptr;
    HWND dialog = npp.OpenQrDialog();
    if (dialog == nullptr) return nullptr;
    if (SelectedEntry(dialog, IDC_CMBENCODING) != encoding)
        ChooseEntry(dialog, IDC_CMBENCODING, encoding);
    if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return nullptr;
    EmptyClipboard();
    CloseClipboard();
    PostMessageW(GetDlgItem(dialog, IDC_BTNCOPY), BM_CLICK, 0, 0);
    if (!WaitUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; })) return nullptr;
    return dialog;
}

// Each encoding, decoded while the dialog still shows it and again once it is closed (the
// encoding then saved as the last chosen): both give the Encoded Data page's text, whatever
// the dialog shows or showed. Numeric and Alphanumeric keep only what they can hold, URL
// encoding gives the web address it wrote.
TEST(DecodeInNotepadPlusPlus, EveryEncodingComesBackFromTheClipboardAsItsEncodedData) {
    const std::pair<int, std::string> rows[] = {
        {0, "Pixelgram 2026"},
        {1, "tel. 0123 456789"},
        {2, "HELLO world-42"},
        {3, "caf\xc3\xa9 cr\xc3\xa8me na\xc3\xafve"},  // café crème naïve
        {4,
         "Gr\xc3\xbc\xc3\x9f"
         "e, \xd0\xbc\xd0\xb8\xd1\x80 \xe2\x9c\x93"},       // Grüße, мир ✓
        {5, "\xc5\xbc\xc3\xb3\xc5\x82w \xf0\x9f\x90\xa2"},  // żółw 🐢
        {6, "https://example.org/\xc3\xa4?q=a+b c&d=1"},    // ä
        {7,
         "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80"},  // Привет,
                                                                                         // мир
    };
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    for (const auto& [encoding, text] : rows) {
        SCOPED_TRACE("encoding " + std::to_string(encoding));
        HWND dialog = EncodeAndCopy(npp, text, encoding);
        ASSERT_NE(dialog, nullptr);
        const std::string encoded = EncodedDataPage(dialog);
        ASSERT_FALSE(encoded.empty());
        if (encoding == 6) {
            EXPECT_EQ(encoded, "https://example.org/%C3%A4?q=a+b+c&d=1");
        }
        ASSERT_TRUE(npp.NewDocument("utf8", ""));
        RunCommand(npp, kFromClipboard);
        EXPECT_EQ(WaitForDocument(npp, encoded), encoded) << "with the dialog open";
        ASSERT_TRUE(CloseDialog(dialog));
        ASSERT_TRUE(npp.NewDocument("utf8", ""));
        RunCommand(npp, kFromClipboard);
        EXPECT_EQ(WaitForDocument(npp, encoded), encoded) << "with the dialog closed";
    }
    // Saved last, Windows-1251 changes nothing in how an ISO-8859-1 symbol reads.
    ASSERT_TRUE(PutOnClipboard(Symbols({u"café naïve"}, false, qeISO88591)));
    ASSERT_TRUE(npp.NewDocument("utf8", ""));
    RunCommand(npp, kFromClipboard);
    EXPECT_EQ(WaitForDocument(npp, "caf\xc3\xa9 na\xc3\xafve"), "caf\xc3\xa9 na\xc3\xafve");
}

TEST(DecodeInNotepadPlusPlus, EverySavedTypeComesBackFromFile) {
    const TScratchFolder folder("editor-decode-files");
    const std::string text = "Saved, then read from the file";
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", text));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char* file : {"qr.png", "qr.jpg", "qr.bmp", "qr.emf", "qr.svg"}) {
        const TSaveOutcome saved = SaveThroughDialog(npp, dialog, folder.Windows(file));
        ASSERT_TRUE(saved.Closed) << file;
    }
    ASSERT_TRUE(CloseDialog(dialog));
    for (const char* file : {"qr.png", "qr.jpg", "qr.bmp", "qr.emf", "qr.svg"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(folder.Windows(file)).empty(); }));
        ASSERT_TRUE(npp.NewDocument("utf8", ""));
        RunCommand(npp, kFromFile);
        HWND open = npp.WaitForWindow(L"Decode QR code from file");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(open) != FALSE; }));
        TypeSaveFileName(open, folder.Windows(file));
        PressSave(open);
        EXPECT_EQ(WaitForDocument(npp, text), text);
    }
}

// A file that is not a picture: the message names it and says so in words.
TEST(DecodeInNotepadPlusPlus, AFileThatIsNotAPictureIsNamedInTheMessage) {
    const TScratchFolder folder("editor-decode-not-a-picture");
    const std::wstring notes = folder.Windows("notes.txt");
    {
        const HANDLE file = CreateFileW(notes.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "just text", 9, &written, nullptr);
        CloseHandle(file);
    }
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "unchanged"));
    RunCommand(npp, kFromFile);
    HWND open = npp.WaitForWindow(L"Decode QR code from file");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(open) != FALSE; }));
    TypeSaveFileName(open, notes);
    PressSave(open);
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(notes + L" is not a picture (readable: BMP, PNG, JPEG, GIF, TIFF, EMF, "
                                L"WMF, SVG)"),
              std::wstring::npos)
        << text.size();
    EXPECT_EQ(text.find(L"0x"), std::wstring::npos);
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitForClose(box));
    EXPECT_EQ(Document(npp), "unchanged");
}

TEST(DecodeInNotepadPlusPlus, TheScreenWithTheDialogAndThePreviewWindowOpen) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "On the screen"));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    HWND box = GetDlgItem(dialog, IDC_PBPREVIEW);
    // Button down and up at the same point make a click on the dialog's preview, which opens the
    // separate preview window.
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    // The caption is compared as a whole and contains the symbol's size, so a test text that needs
    // a larger symbol needs another caption here.
    HWND preview = npp.WaitForWindow(L"Preview 29x29 (21x21)");
    ASSERT_NE(preview, nullptr);
    // Beside the dialog, so that both symbols show.
    RECT dialogRect{};
    GetWindowRect(dialog, &dialogRect);
    // Leaves 20 pixels before the dialog, within 200 to 300: a dialog at 260 gives 240, one at 500
    // gives 300.
    const int width = std::min<int>(300, std::max<int>(200, dialogRect.left - 20));
    SetWindowPos(preview, nullptr, 0, 0, width, width, SWP_NOZORDER | SWP_NOACTIVATE);
    // The new size and the repainting happen in the other process, so both are awaited: the window
    // has its width and its symbol can be read.
    ASSERT_TRUE(WaitUntil([&] {
        RECT r{};
        GetWindowRect(preview, &r);
        return r.right - r.left == width && DecodeWindowOnce(preview).has_value();
    }));
    // Checks the dialog's own preview too, so that a hidden or unreadable symbol fails here and
    // not as a missing line later.
    ASSERT_TRUE(DecodeWindow(GetDlgItem(dialog, IDC_PBPREVIEW)));
    // The command comes while the dialog runs, as from the menu behind it: the selection is
    // replaced by what the screen shows, the dialog's preview and the preview window.
    RunCommand(npp, kOnScreen);
    // Two symbols with equal text give two lines; duplicates are not merged. The original text was
    // selected and is replaced, otherwise it would appear a third time.
    EXPECT_EQ(WaitForDocument(npp, "On the screen\r\nOn the screen"),
              "On the screen\r\nOn the screen");
    PostMessageW(preview, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForClose(preview));
    EXPECT_TRUE(CloseDialog(dialog));
}

TEST(DecodeInNotepadPlusPlus, SeveralSymbolsGoOnePerLineAndLightOnDarkIsRead) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", ""));
    ASSERT_TRUE(PutOnClipboard(Symbols({u"left", u"right"})));
    RunCommand(npp, kFromClipboard);
    // The lines follow the order from left to right, with a line break between them and none after
    // the last.
    EXPECT_EQ(WaitForDocument(npp, "left\r\nright"), "left\r\nright");

    ASSERT_TRUE(npp.NewDocument("utf8", ""));
    ASSERT_TRUE(PutOnClipboard(Symbols({u"light on dark"}, true)));
    RunCommand(npp, kFromClipboard);
    EXPECT_EQ(WaitForDocument(npp, "light on dark"), "light on dark");
}

TEST(DecodeInNotepadPlusPlus, NothingFoundSaysWhereItLooked) {
    // Prepare fills the clipboard, and Says is a part of the message that must appear: the full
    // sentence when there is no picture, the place searched when there is one.
    const struct {
        const char* Name;
        std::function<bool()> Prepare;
        std::wstring Says;
    } rows[] = {
        {"text on the clipboard", [] { return PutTextOnClipboard("only text"); },
         L"No QR code was found: the clipboard holds no picture and no picture files."},
        {"a picture without a symbol",
         [] {
             // 200 by 100 pixels make the 20000 entries, all white.
             return PutOnClipboard(TPicture{200, 100, std::vector<uint32_t>(20000, 0xFFFFFF)});
         },
         L"the clipboard's bitmap"},
    };
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "unchanged"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(row.Prepare());
        RunCommand(npp, kFromClipboard);
        HWND box = WaitForMessageBox(npp, L"Pixelgram");
        ASSERT_NE(box, nullptr);
        const std::wstring text = MessageBoxText(box);
        EXPECT_NE(text.find(L"No QR code was found"), std::wstring::npos) << text.size();
        EXPECT_NE(text.find(row.Says), std::wstring::npos) << text.size();
        // The box must be gone before the next row, or the next wait could find this one again.
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitForClose(box));
        EXPECT_EQ(Document(npp), "unchanged");
    }
}

// The whole screen read and nothing on it: the message names the screen, the document stays.
// How long it took is printed for the record (the screen's size is the display's).
TEST(DecodeInNotepadPlusPlus, AScreenWithoutASymbolSaysSo) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "unchanged"));
    const auto asked = std::chrono::steady_clock::now();
    RunCommand(npp, kOnScreen);
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    ASSERT_NE(box, nullptr);
    std::printf("a %dx%d screen without a symbol read in %.3f s\n", GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN), seconds);
    EXPECT_NE(MessageBoxText(box).find(L"No QR code was found."), std::wstring::npos);
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitForClose(box));
    EXPECT_EQ(Document(npp), "unchanged");
}

TEST(DecodeInNotepadPlusPlus, AnAnsiDocumentAndATextItCannotHold) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    // What the code page holds goes in as it is.
    ASSERT_TRUE(npp.NewDocument("ansi", ""));
    ASSERT_TRUE(PutOnClipboard(Symbols({u"café"})));
    RunCommand(npp, kFromClipboard);
    // The symbol carries é as the two UTF-8 bytes C3 A9, and the document receives the single byte
    // E9, as in a Western code page such as 1252.
    EXPECT_EQ(WaitForDocument(npp, "caf\xe9"), "caf\xe9");

    // What it cannot hold: the user chooses replacements, or a new UTF-8 document.
    ASSERT_TRUE(PutOnClipboard(Symbols({u"Привет"})));
    for (const int choice : {IDYES, IDNO}) {
        SCOPED_TRACE(choice == IDYES ? "with replacements" : "in a new UTF-8 document");
        ASSERT_TRUE(npp.NewDocument("ansi", ""));
        RunCommand(npp, kFromClipboard);
        HWND box = WaitForMessageBox(npp, L"Pixelgram");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(MessageBoxText(box).find(L"cannot hold"), std::wstring::npos);
        PressButton(box, choice);
        EXPECT_TRUE(WaitForClose(box));
        if (choice == IDYES) {
            // Each of the six Cyrillic letters becomes one question mark, and the document keeps
            // its ANSI code page, reported as 0.
            EXPECT_EQ(WaitForDocument(npp, "??????"), "??????");
            EXPECT_EQ(npp.ActiveView().CodePage, 0);
        } else {
            const std::string utf8 = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";
            EXPECT_EQ(WaitForDocument(npp, utf8), utf8);
            // 65001 is the code page number of UTF-8: the active document is now the new one, with
            // the text intact.
            EXPECT_EQ(npp.ActiveView().CodePage, 65001);
        }
    }
}

// The editor's own Paste of the symbol's text is the measure: the same document, the same
// carets, and one undo that brings the document back. Several selections, a rectangular one
// (with a line too short for it), and documents whose line ends are LF or CR alone, for a
// text that holds CR LF.
TEST(DecodeInNotepadPlusPlus, TheInsertionIsWhatPasteMakesOfTheSameText) {
    using TSteps = std::vector<std::vector<std::wstring>>;
    const struct {
        const char* Name;
        const char* Encoding;
        const wchar_t* Eol;  // Scintilla's end-of-line mode
        std::string Document;
        TSteps Selections;
        std::u16string Text;
    } rows[] = {
        {"one selection", "utf8", L"0", "keep OLD keep", {{L"select", L"5", L"8"}}, u"NEW TEXT"},
        {"several selections",
         "utf8",
         L"0",
         "abc def ghi jkl",
         {{L"select", L"0", L"3"}, {L"add-select", L"8", L"11"}, {L"add-select", L"13", L"13"}},
         u"X✓"},
        {"a rectangular selection",
         "utf8",
         L"0",
         "abcd\r\nefgh\r\nijkl",
         {{L"rect", L"1", L"15"}},
         u"R"},
        {"a rectangle past a short line",
         "utf8",
         L"2",
         "abcdef\nab\nabcdef",
         {{L"rect", L"4", L"15"}},
         u"Z"},
        {"CR LF into an LF document",
         "utf8",
         L"2",
         "a\nb",
         {{L"select", L"1", L"1"}},
         u"one\r\ntwo\rthree"},
        {"CR LF into a CR document",
         "utf8",
         L"1",
         "a\rb",
         {{L"select", L"2", L"2"}},
         u"one\r\ntwo\nthree"},
        {"several selections in an ANSI document",
         "ansi",
         L"0",
         "1 2 3",
         {{L"select", L"0", L"1"}, {L"add-select", L"4", L"5"}},
         u"caf\u00e9"},
    };
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    auto prepare = [&](const auto& row) {
        if (!npp.NewDocument(row.Encoding, row.Document) || !npp.Ask({L"eol", row.Eol}))
            return false;
        for (const auto& step : row.Selections)
            if (!npp.Ask(step)) return false;
        return true;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(prepare(row));
        ASSERT_TRUE(PutUnicodeTextOnClipboard(row.Text));
        ASSERT_TRUE(npp.Ask({L"paste"}));
        const std::string pasted = Document(npp);
        const std::optional<std::string> pastedCarets = npp.Ask({L"selections"});
        ASSERT_NE(pasted, row.Document);
        npp.Ask({L"saved"});

        ASSERT_TRUE(prepare(row));
        ASSERT_TRUE(PutOnClipboard(Symbols({row.Text})));
        RunCommand(npp, kFromClipboard);
        EXPECT_EQ(WaitForDocument(npp, pasted), pasted);
        EXPECT_EQ(npp.Ask({L"selections"}), pastedCarets);
        ASSERT_TRUE(npp.Ask({L"undo"}));
        EXPECT_EQ(Document(npp), row.Document);
        npp.Ask({L"saved"});
    }
}

TEST(DecodeInNotepadPlusPlus, AnAnsiDocumentGetsOneQuestionMarkPerCharacterItCannotHold) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("ansi", ""));
    ASSERT_TRUE(PutOnClipboard(Symbols({u"a🐢b日c"})));
    RunCommand(npp, kFromClipboard);
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    PressButton(box, IDYES);
    EXPECT_TRUE(WaitForClose(box));
    EXPECT_EQ(WaitForDocument(npp, "a?b?c"), "a?b?c");
}

TEST(DecodeInNotepadPlusPlus, TheInsertionReplacesTheSelectionAndUndoTakesItBackInOneStep) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    ASSERT_TRUE(npp.NewDocument("utf8", "keep OLD keep"));
    // The positions enclose OLD: "keep " takes up 0 to 4, the word 5 to 7, and the end 8 is not
    // included.
    ASSERT_TRUE(npp.Ask({L"select", L"5", L"8"}));
    ASSERT_TRUE(PutOnClipboard(Symbols({u"NEW TEXT"})));
    RunCommand(npp, kFromClipboard);
    EXPECT_EQ(WaitForDocument(npp, "keep NEW TEXT keep"), "keep NEW TEXT keep");
    // Removing OLD and inserting the new text must form one undo step; as two, a single undo would
    // leave the gap without OLD.
    ASSERT_TRUE(npp.Ask({L"undo"}));
    EXPECT_EQ(Document(npp), "keep OLD keep");
    // WaitForDocument marked the text with the insertion as saved, and the undo moved away from
    // that state, so it is marked again before the editor closes.
    npp.Ask({L"saved"});
}

}  // namespace
