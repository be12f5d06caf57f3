// Saving from the QR dialog in the stand-in editor, through the system's "Save As" dialog as a
// user does it: the pictures that land on disk, the names and types the dialog turns the
// typed name into, the overwrite question, and the saves that fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "OutputFixture.h"
#include "PngReader.h"

using namespace pixelgram;

namespace {

// Sets options in the QR dialog of a running editor, saves through the system's save dialog and
// judges the result by the bytes that end up in the test's folder. The usual chain is Set or
// ChooseMode for an option, Save for the name and type, then Saved before the file is read back.
// Closed tells that the system's dialog has gone, not that a file was written, so refusals are
// looked for afterwards in a message box. Options stay in the dialog between the saves of a test,
// so the order of steps decides the expected size. TJpegInfo carries what ReadJpegInfo finds
// without decoding the picture.
struct TJpegInfo {
    int Width = 0, Height = 0, Components = 0;
    bool Baseline = false;
};

// The frame header of a JPEG file: size, components, and whether it is baseline.
std::optional<TJpegInfo> ReadJpegInfo(const std::wstring& path) {
    const std::string bytes = ReadFileBytes(path);
    // A JPEG starts with the bytes FF D8. The casts matter: where char is signed, a plain 0xFF
    // byte would compare as -1 and not match.
    if (bytes.size() < 4 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xD8)
        return std::nullopt;
    // Walks the segments from just behind the two start bytes. The condition covers the furthest
    // byte read below, at + 9, so a truncated file ends the loop instead of being read past its
    // end.
    for (size_t at = 2; at + 9 < bytes.size();) {
        if (uint8_t(bytes[at]) != 0xFF) return std::nullopt;
        const uint8_t marker = uint8_t(bytes[at + 1]);
        // Lengths are stored high byte first: 00 10 is 16.
        const size_t length = size_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
        // C0 to C3 are frame headers, and C0 is the baseline one. The range stops there because C4
        // marks a Huffman table, whose bytes would be misread as a size.
        if (marker >= 0xC0 && marker <= 0xC3) {
            TJpegInfo info;
            info.Baseline = marker == 0xC0;
            // After the marker, the length and one byte of sample precision come height, then
            // width, then the component count. The bytes 01 22 give 256 + 34 = 290.
            info.Height = uint8_t(bytes[at + 5]) << 8 | uint8_t(bytes[at + 6]);
            info.Width = uint8_t(bytes[at + 7]) << 8 | uint8_t(bytes[at + 8]);
            info.Components = uint8_t(bytes[at + 9]);
            return info;
        }
        // The length counts its own two bytes but not the two of the marker: a segment at 2 with
        // length 16 is followed by one at 20.
        at += 2 + length;
    }
    // Reached when the segments run out before a frame header was found.
    return std::nullopt;
}

class SaveFromDialog : public TOutputTest {
protected:
    SaveFromDialog() : TOutputTest("save") {}
    void Set(int id, const std::wstring& text) { TypeText(dialog_, id, text); }
    std::wstring FileNameField() const { return ControlText(dialog_, IDC_EDTFILENAME); }
    // The message a failed save shows over the QR dialog, closed with OK; empty when none.
    std::wstring Complaint() const { return AnswerMessage(dialog_); }
    // Puts a known file in place without the editor, so that a test can tell afterwards whether a
    // failed save touched it.
    void WriteOld(const std::string& name) const {
        // Opened with no sharing: until CloseHandle below, the editor could not open the same
        // file, and the save would fail for the wrong reason.
        HANDLE file = CreateFileW(folder_.Windows(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, kOld.data(), DWORD(kOld.size()), &written, nullptr);
        CloseHandle(file);
    }
    // The tests compare a file with this byte for byte, so a truncated or partly overwritten file
    // fails as well as a replaced one.
    const std::string kOld = "old contents";
};

// Converts character by character, which keeps ASCII intact and nothing beyond it; here it only
// makes message texts printable in failure output.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
// Enough for the plain ASCII file names it is given, to look for them in a message's wide text.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST_F(SaveFromDialog, BmpAndJpegHaveTheDotSizeAndCornerAndDecodeToTheText) {
    struct Row {
        const wchar_t *dotSize, *corner;
        int size;
    };
    // The symbol has 21 modules and a quiet zone of 4 on either side, 29 in all. The picture is 29
    // times the dot size plus the corner thickness on both sides: 29 * 10 + 2 * 2 = 294.
    for (const Row& row : {Row{L"10", L"0", 290}, Row{L"10", L"2", 294}, Row{L"1", L"0", 29}}) {
        Set(IDC_EDTSCALETOSAVE, row.dotSize);
        Set(IDC_EDTCORNERTHICKNESS, row.corner);
        const std::string stem = "qr-" + std::to_string(row.size);
        ASSERT_TRUE(Save(stem + ".bmp").Closed);
        ASSERT_TRUE(Saved(stem + ".bmp"));
        ASSERT_TRUE(Save(stem + ".jpg").Closed);
        ASSERT_TRUE(Saved(stem + ".jpg"));

        const std::optional<TPicture> bmp = ReadBmp(folder_.Windows(stem + ".bmp"));
        ASSERT_TRUE(bmp) << stem;
        EXPECT_EQ(bmp->Width, row.size);
        EXPECT_EQ(bmp->Height, row.size);
        const std::optional<TJpegInfo> jpeg = ReadJpegInfo(folder_.Windows(stem + ".jpg"));
        ASSERT_TRUE(jpeg) << stem;
        EXPECT_EQ(jpeg->Width, row.size);
        EXPECT_EQ(jpeg->Height, row.size);
        EXPECT_TRUE(jpeg->Baseline);
        EXPECT_EQ(jpeg->Components, 3);
        // The 29-pixel picture is not given to the decoder; it is compared with the 290-pixel one
        // after the loop instead.
        if (row.size >= 290) {
            EXPECT_EQ(DecodeFile(folder_.Unix(stem + ".bmp")), kText) << stem;
            EXPECT_EQ(DecodeFile(folder_.Unix(stem + ".jpg")), kText) << stem;
        }
    }
    // One pixel per module: the small picture is the large one's module centres.
    const std::optional<TPicture> large = ReadBmp(folder_.Windows("qr-290.bmp"));
    const std::optional<TPicture> small = ReadBmp(folder_.Windows("qr-29.bmp"));
    ASSERT_TRUE(large && small);
    // Both pictures were saved with corner 0, so the module grid starts at pixel 0,0 in each, with
    // steps of 1 and 10 pixels. The bitmap of 294 pixels would not line up this way.
    EXPECT_EQ(SampleModules(*small, 0, 0, 1, 29), SampleModules(*large, 0, 0, 10, 29));
    // Looks at the sample itself as well, since two blank pictures would also compare equal.
    EXPECT_EQ(CountRuns(SampleModules(*small, 0, 0, 1, 29)) > 0, true);
}

// The second argument of Save is the entry in the save dialog's type list: 1 is .bmp, 2 .emf, 3
// .jpg, 4 .png and 5 .svg. The tests below use the same numbers.
TEST_F(SaveFromDialog, TheTypedNameAndTheChosenTypeDecideTheFile) {
    // A bare name takes the chosen type's extension.
    ASSERT_TRUE(Save("qr", 2).Closed);
    ASSERT_TRUE(Saved("qr.emf"));
    // A metafile begins with its header record, whose type 1 is stored low byte first. The
    // explicit length 4 is needed because the string would otherwise end at the first zero byte.
    EXPECT_EQ(ReadFileBytes(folder_.Windows("qr.emf")).substr(0, 4), std::string("\x01\0\0\0", 4));
    ASSERT_TRUE(Save("bare", 1).Closed);
    ASSERT_TRUE(Saved("bare.bmp"));
    ASSERT_TRUE(Save("bare", 3).Closed);
    ASSERT_TRUE(Saved("bare.jpg"));
    // A name with an extension keeps it, whatever the type; any case, and ".jpe" too.
    for (const char* name : {"upper.JPEG", "short.jpe"}) {
        // Type 1 is the bitmap entry, so the JPEG check below fails if the chosen type wins over
        // the typed extension.
        ASSERT_TRUE(Save(name, 1).Closed);
        ASSERT_TRUE(Saved(name));
        EXPECT_TRUE(ReadJpegInfo(folder_.Windows(name))) << name;
    }
    ASSERT_TRUE(Save("typed.bmp", 2).Closed);
    ASSERT_TRUE(Saved("typed.bmp"));
    EXPECT_TRUE(ReadBmp(folder_.Windows("typed.bmp")));
    // The PNG and SVG entries, after the first three.
    ASSERT_TRUE(Save("bare", 4).Closed);
    ASSERT_TRUE(Saved("bare.png"));
    EXPECT_TRUE(ReadPng(ReadFileBytes(folder_.Windows("bare.png"))));
    ASSERT_TRUE(Save("bare", 5).Closed);
    ASSERT_TRUE(Saved("bare.svg"));
    // rfind with position 0 can match at the very start only, which makes it a "starts with" test.
    EXPECT_EQ(ReadFileBytes(folder_.Windows("bare.svg")).rfind("<?xml", 0), 0u);
    ASSERT_TRUE(Save("upper.PNG", 1).Closed);
    ASSERT_TRUE(Saved("upper.PNG"));
    EXPECT_TRUE(ReadPng(ReadFileBytes(folder_.Windows("upper.PNG"))));
    ASSERT_TRUE(Save("upper.SVG", 3).Closed);
    ASSERT_TRUE(Saved("upper.SVG"));
    EXPECT_EQ(ReadFileBytes(folder_.Windows("upper.SVG")).rfind("<?xml", 0), 0u);

    // Any other type writes nothing, says so, and leaves the field as it was.
    const std::vector<std::string> before = folder_.Entries();
    // Taken after the successful saves, so that a refused name written into the field would show
    // as a change.
    const std::wstring field = FileNameField();
    // The system's dialog accepts the name and closes; the refusal comes afterwards, in a message
    // box that has to be answered before the QR dialog can be used again.
    ASSERT_TRUE(Save("qr.GIF").Closed);
    HWND box = WaitForMessageBox(*host_, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(L"qr.GIF"), std::wstring::npos);
    // The message has to name the extensions that would have worked, not just reject this one.
    for (const wchar_t* type : {L".bmp", L".emf", L".jpg", L".jpeg", L".png", L".svg"})
        EXPECT_NE(text.find(type), std::wstring::npos) << text.c_str();
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForClose(box));
    // Comparing the whole listing also catches an empty or temporary file left under another name.
    EXPECT_EQ(folder_.Entries(), before);
    EXPECT_EQ(FileNameField(), field);
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(SaveFromDialog, PngAndSvgInEveryDrawingModeAreTheBitmapsPictureAndDecode) {
    for (int mode = 0; mode < 6; ++mode) {
        ChooseMode(mode);
        // Even modes are saved without a corner and odd ones with 3, so both picture sizes occur
        // with default and with chosen colours.
        const int corner = mode % 2 == 0 ? 0 : 3;
        Set(IDC_EDTCORNERTHICKNESS, std::to_wstring(corner));
        // Modes 3 to 5 take the colours picked in the two colour boxes; modes 0 to 2 are expected
        // in black on white.
        const bool custom = mode >= 3;
        if (custom) {
            ChooseEntry(dialog_, IDC_CLRBXBACKGROUND, 12);  // Yellow
            ChooseEntry(dialog_, IDC_CLRBXFOREGROUND, 5);   // Navy
        }
        const std::string stem = "mode-" + std::to_string(mode);
        SCOPED_TRACE(stem);
        ASSERT_TRUE(Save(stem + ".png").Closed);
        ASSERT_TRUE(Saved(stem + ".png"));
        ASSERT_TRUE(Save(stem + ".svg").Closed);
        ASSERT_TRUE(Saved(stem + ".svg"));

        // No dot size is set in this test: the 290 rests on the dialog starting at 10. With corner
        // 3 the side is 290 + 6 = 296.
        const int size = 290 + 2 * corner;
        const std::optional<TPngImage> png = ReadPng(ReadFileBytes(folder_.Windows(stem + ".png")));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->Width, size);
        EXPECT_EQ(png->Height, size);
        EXPECT_EQ(png->BitDepth, 1);
        // The background comes first, and colours are written as RRGGBB: yellow is 0xFFFF00 and
        // navy 0x000080. Two entries are what a depth of one bit can address.
        const std::vector<uint32_t> palette =
            custom ? std::vector<uint32_t>{0xFFFF00, 0x000080} : std::vector<uint32_t>{0xFFFFFF, 0};
        EXPECT_EQ(png->Palette, palette);
        // The pHYs chunk, which states the picture's pixel density.
        EXPECT_TRUE(png->HasPhys);
        // The same pixels as the bitmap file of the same options.
        ASSERT_TRUE(Save(stem + ".bmp").Closed);
        ASSERT_TRUE(Saved(stem + ".bmp"));
        const std::optional<TPicture> bmp = ReadBmp(folder_.Windows(stem + ".bmp"));
        ASSERT_TRUE(bmp);
        EXPECT_TRUE(bmp->Pixels == png->Pixels);

        const std::string svg = folder_.Unix(stem + ".svg");
        EXPECT_TRUE(RunShell("pngcheck -q '" + folder_.Unix(stem + ".png") + "'"));
        EXPECT_TRUE(RunShell("xmllint --noout --nonet '" + svg + "'"));
        // The decoder is given a picture, so the SVG is rendered first. The result is named like
        // mode-0.svg.png, which keeps it from overwriting the editor's own mode-0.png.
        ASSERT_TRUE(RunShell("rsvg-convert -f png -o '" + svg + ".png' '" + svg + "'"));
        EXPECT_EQ(DecodeFile(folder_.Unix(stem + ".png")), kText);
        EXPECT_EQ(DecodeFile(svg + ".png"), kText);
    }
}

TEST_F(SaveFromDialog, TheSaveDialogProposesTheTypeOfTheDrawingModeAndTheLastName) {
    // Opens the save dialog, reads the name and type it offers and cancels, so nothing is saved.
    // Returns 0 when the dialog does not open or close; entries count from 1, so a failure cannot
    // pass for a type.
    auto proposal = [&](std::wstring& name) {
        PostMessageW(GetDlgItem(dialog_, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
        HWND save = WaitForSaveDialog(*host_);
        if (save == nullptr) return 0;
        name = SaveDialogFileName(save);
        const int type = SaveDialogFileType(save);
        PostMessageW(GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
        return WaitForClose(save) ? type : 0;
    };
    std::wstring name;
    EXPECT_EQ(proposal(name), 1);
    EXPECT_EQ(name, L"");
    // Modes 2, 4 and 5 propose the metafile, 0 and 1 the bitmap. The order makes the expected type
    // change at each step, so a proposal left over from the step before is noticed. Mode 4 comes
    // last and stays in force for the saves below.
    for (const auto& [mode, type] : {std::pair{2, 2}, {1, 1}, {5, 2}, {0, 1}, {4, 2}}) {
        ChooseEntry(dialog_, IDC_CBBDRAWINGMODE, mode);
        // The editor runs as another process: the choice must have arrived before the save dialog
        // is opened, or the old mode's type would be read.
        ASSERT_TRUE(WaitUntil([&] { return SelectedEntry(dialog_, IDC_CBBDRAWINGMODE) == mode; }));
        EXPECT_EQ(proposal(name), type) << mode;
    }
    // With a vector mode chosen, a bare name becomes a metafile; the name is offered again,
    // and a type the user picked stays picked.
    ASSERT_TRUE(Save("vector").Closed);
    ASSERT_TRUE(Saved("vector.emf"));
    EXPECT_EQ(proposal(name), 2);
    // The system's dialog opens in the name's folder and shows the bare name.
    EXPECT_TRUE(name == L"vector.emf" || name == folder_.Windows("vector.emf")) << name.c_str();
    ASSERT_TRUE(Save("picked", 3).Closed);
    ASSERT_TRUE(Saved("picked.jpg"));
    // Mode 4 is still selected and would propose 2; the 3 comes from the type picked for the last
    // save.
    EXPECT_EQ(proposal(name), 3);
}

TEST_F(SaveFromDialog, SavingTheSameNameAgainAsksBeforeReplacing) {
    const TSaveOutcome first = Save("same.bmp");
    ASSERT_TRUE(first.Closed);
    EXPECT_FALSE(first.Asked);
    ASSERT_TRUE(Saved("same.bmp"));
    // Another dot size makes the replacement recognizable: 3 * 29 = 87 pixels.
    Set(IDC_EDTSCALETOSAVE, L"3");
    const TSaveOutcome second = Save("same.bmp");
    ASSERT_TRUE(second.Closed);
    EXPECT_TRUE(second.Asked);
    EXPECT_NE(second.Question.find(L"replace"), std::wstring::npos) << second.Question.c_str();
    // The file is there from the first save, so its presence proves nothing; the dialog has to
    // finish the second one before the file is read.
    ASSERT_TRUE(WaitUntilIdle(dialog_));
    const std::optional<TPicture> picture = ReadBmp(folder_.Windows("same.bmp"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 87);
}

TEST_F(SaveFromDialog, ABareNameThatBecomesAnExistingFileAsksTheSameQuestion) {
    // The save dialog's own question, for the name typed in full.
    ASSERT_TRUE(Save("qr.bmp").Closed);
    ASSERT_TRUE(Saved("qr.bmp"));
    // Saved a second time to get the system's own question, whose wording the QR dialog's question
    // is held against below.
    const TSaveOutcome typed = Save("qr.bmp");
    ASSERT_TRUE(typed.Asked);
    ASSERT_TRUE(Saved("qr.bmp"));
    const std::string before = ReadFileBytes(folder_.Windows("qr.bmp"));
    // A text that no save in this test would put there, so that a changed field is seen after
    // "No".
    Set(IDC_EDTFILENAME, L"as it was");
    Set(IDC_EDTSCALETOSAVE, L"3");

    // The bare name qr: the save dialog has nothing to ask, the QR dialog asks for qr.bmp.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "no" : "yes");
        const TSaveOutcome bare = Save("qr", 1);
        ASSERT_TRUE(bare.Closed);
        // The system's dialog saw the name qr, for which no file exists; qr.bmp comes about only
        // after it has closed.
        EXPECT_FALSE(bare.Asked);
        HWND question = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (question = OwnedWindow(dialog_)) != nullptr; }));
        // Asked as the system asks it, about the file that would be replaced.
        const std::wstring text = MessageBoxText(question);
        EXPECT_NE(text.find(L"qr.bmp already exists"), std::wstring::npos) << text.c_str();
        EXPECT_NE(text.find(L"replace"), std::wstring::npos) << text.c_str();
        EXPECT_NE(typed.Question.find(L"replace"), std::wstring::npos) << typed.Question.c_str();
        EXPECT_EQ(hostdriver::WindowText(question), L"Confirm Save As");
        EXPECT_NE(GetDlgItem(question, IDYES), nullptr);
        EXPECT_NE(GetDlgItem(question, IDNO), nullptr);
        PressButton(question, answer);
        ASSERT_TRUE(WaitForClose(question));
        if (answer == IDNO) {
            // Nothing written, and the field still names what it named.
            EXPECT_EQ(WaitForControlText(dialog_, IDC_EDTFILENAME, L"as it was"), L"as it was");
            EXPECT_EQ(ReadFileBytes(folder_.Windows("qr.bmp")), before);
        } else {
            ASSERT_TRUE(Saved("qr.bmp"));
            const std::optional<TPicture> replaced = ReadBmp(folder_.Windows("qr.bmp"));
            ASSERT_TRUE(replaced);
            // Dot size 3 gives 3 * 29 pixels, so this is the new picture and not the first one.
            EXPECT_EQ(replaced->Width, 87);
        }
    }
    // A single entry also shows that no file named plain qr was written.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"qr.bmp"});
}

TEST_F(SaveFromDialog, NamesEndingInDotsOrSpacesAreSavedAsTheSystemStoresThem) {
    // Typed, the chosen type, the file and what it holds.
    using namespace std::string_literals;
    // An empty type leaves the dialog's entry alone. The last row picks type 3 but expects a
    // bitmap: once the trailing dots and spaces are gone, the name has the extension .bmp, and
    // that decides.
    const struct {
        const char *typed, *stored;
        std::optional<int> type;
        // A std::string and not a char pointer, because the metafile's four bytes contain zeros;
        // the s suffix keeps their full length.
        std::string holds;
    } rows[] = {
        {"qr.png.", "qr.png", {}, "\x89PNG"s},
        {"report.svg.", "report.svg", {}, "<?xml"s},
        {"name.", "name.emf", 2, "\x01\0\0\0"s},  // a bare name: the chosen type's
        {"spaced.png   ", "spaced.png", {}, "\x89PNG"s},
        {"both.bmp . ", "both.bmp", 3, "BM"s},
    };
    std::vector<std::string> saved;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_TRUE(Save(row.typed, row.type).Closed);
        ASSERT_TRUE(Saved(row.stored));
        EXPECT_EQ(ReadFileBytes(folder_.Windows(row.stored)).substr(0, row.holds.size()),
                  row.holds);
        saved.push_back(row.stored);
    }
    // Entries lists the folder in sorted order, while the rows are in the order they were saved.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(folder_.Entries(), saved);
}

TEST_F(SaveFromDialog, ANameTooLongForTheSaveDialogIsRefusedWithAMessage) {
    // A file name in the folder whose full name has that many characters, in folders of 100.
    const auto nameOfLength = [&](size_t length) {
        // Folders of 101 characters with their slash are added until 110 or fewer remain for the
        // file name. With a base of 40 and a length of 300, two folders make 242, and 54 letters
        // plus ".bmp" fill up the rest.
        const size_t base = folder_.Windows("").size();
        std::string folders;
        while (base + folders.size() + 110 < length) folders += std::string(100, 'd') + "/";
        const std::string file = std::string(length - base - folders.size() - 4, 'q') + ".bmp";
        // The folders are really made, so the length is the one thing wrong with the name.
        EXPECT_TRUE(RunShell("mkdir -p '" + folder_.Unix(folders) + "'"));
        std::wstring name = folder_.Windows(folders + file);
        // The slashes suited the shell command; the save dialog gets backslashes, and the length
        // stays the same.
        std::replace(name.begin(), name.end(), L'/', L'\\');
        return name;
    };
    // Windows' MAX_PATH is 260 including the terminating zero, so 259 characters are the longest
    // name that fits and 260 the first that does not.
    const std::wstring fits = nameOfLength(259);
    ASSERT_EQ(fits.size(), 259u);
    for (const size_t length : {260u, 300u, 1000u}) {
        SCOPED_TRACE(length);
        const std::wstring name = nameOfLength(length);
        PostMessageW(GetDlgItem(dialog_, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
        HWND save = WaitForSaveDialog(*host_);
        ASSERT_NE(save, nullptr);
        // Save pressed, then Enter in the name field: each is answered.
        for (const bool enter : {false, true}) {
            TypeSaveFileName(save, name);
            if (enter) {
                PressEnterInFileName(save);
            } else {
                PressSave(save);
            }
            HWND box = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (box = OwnedWindow(save)) != nullptr; }));
            const std::wstring text = MessageBoxText(box);
            EXPECT_NE(text.find(L"too long"), std::wstring::npos)
                << std::string(text.begin(), text.end());
            EXPECT_NE(text.find(std::to_wstring(length)), std::wstring::npos);
            PressButton(box, IDOK);
            ASSERT_TRUE(WaitForClose(box));
            // A refusal keeps the save dialog open, and the next attempt types into the same
            // window.
            EXPECT_TRUE(IsWindowVisible(save));
        }
        // The dialog goes on: a name that fits is saved.
        ASSERT_TRUE(CompleteSaveDialog(*host_, save, fits).Closed);
        EXPECT_EQ(WaitForControlText(dialog_, IDC_EDTFILENAME, fits), fits);
        EXPECT_FALSE(ReadFileBytes(fits).empty());
        EXPECT_TRUE(ReadFileBytes(name).empty());
    }
    // No exit code yet: the editor is still running after the overlong names.
    EXPECT_FALSE(host_->WaitForExit(0).has_value());
}

TEST_F(SaveFromDialog, DeviceNamesAreRefusedWithAPlainMessageAndNothingIsOpened) {
    PostMessageW(GetDlgItem(dialog_, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
    HWND save = WaitForSaveDialog(*host_);
    ASSERT_NE(save, nullptr);
    // Typed in full or bare, any case, any extension: the save dialog says why, before it
    // would take the device for a file that is there and ask to replace it.
    // The consoles too, and a device's name with a stream part.
    for (const char* name : {"com1.svg", "aux.png", "NUL.bmp", "lpt1.emf", "CON", "Com3.tar.jpg",
                             "CONIN$", "conout$.png", "com1.png:x"}) {
        SCOPED_TRACE(name);
        const std::wstring typed = std::string(name) == "CON" ? L"CON" : folder_.Windows(name);
        TypeSaveFileName(save, typed);
        PressSave(save);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (box = OwnedWindow(save)) != nullptr; }));
        const std::wstring text = MessageBoxText(box);
        EXPECT_NE(text.find(L" is the name of a device, not of a file"), std::wstring::npos)
            << Narrow(text);
        PressButton(box, IDOK);
        ASSERT_TRUE(WaitForClose(box));
        EXPECT_TRUE(IsWindowVisible(save));
    }
    PostMessageW(GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitForClose(save));
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{});
    EXPECT_EQ(FileNameField(), L"");
    // Names that only look like one are files.
    ASSERT_TRUE(Save("com10.svg").Closed);
    ASSERT_TRUE(Saved("com10.svg"));
}

TEST_F(SaveFromDialog, ANameWithAStreamPartIsRefusedAndNothingIsCreated) {
    // On NTFS "qr.png:x" would write a hidden stream inside qr.png: the save dialog itself says
    // that a name holds no ":" (and the writer would refuse it too), nothing is created, and the
    // file already there stays as it was.
    WriteOld("qr.png");
    PostMessageW(GetDlgItem(dialog_, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
    HWND save = WaitForSaveDialog(*host_);
    ASSERT_NE(save, nullptr);
    for (const char* name : {"qr.png:x", "new.bmp:x:$DATA"}) {
        SCOPED_TRACE(name);
        TypeSaveFileName(save, folder_.Windows(name));
        PressSave(save);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (box = OwnedWindow(save)) != nullptr; }));
        const std::wstring text = MessageBoxText(box);
        EXPECT_NE(text.find(L":"), std::wstring::npos) << Narrow(text);
        PressButton(box, IDOK);
        ASSERT_TRUE(WaitForClose(box));
        EXPECT_TRUE(IsWindowVisible(save));
    }
    PostMessageW(GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitForClose(save));
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"qr.png"});
    EXPECT_EQ(ReadFileBytes(folder_.Windows("qr.png")), "old contents");
}

// The save dialog takes 259 characters with the folder: a drive of its own for the folder
// leaves room for last parts of up to 255 characters ("Q:\" and the name), where the file
// written beside the name once passed the limit of one folder entry.
TEST_F(SaveFromDialog, NamesWithTheLongestLastPartsSave) {
    const std::string drive = "\"$WINEPREFIX/dosdevices/q:\"";
    ASSERT_TRUE(RunShell("ln -sfn '" + folder_.Unix() + "' " + drive));
    for (const size_t length : {241u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string leaf = std::string(length - 4, 'q') + ".bmp";
        ASSERT_TRUE(
            SaveThroughDialog(*host_, dialog_, L"Q:\\" + std::wstring(leaf.begin(), leaf.end()))
                .Closed);
        ASSERT_TRUE(WaitUntil([&] { return folder_.Entries() == std::vector<std::string>{leaf}; }))
            << (folder_.Entries().empty() ? std::string("nothing") : folder_.Entries()[0]);
        EXPECT_EQ(host_->WaitForWindow(L"Pixelgram", true, 0), nullptr);
        // The reader's tools take a shorter name.
        ASSERT_TRUE(
            RunShell("mv '" + folder_.Unix(leaf) + "' '" + folder_.Unix("short.bmp") + "'"));
        EXPECT_EQ(DecodeFile(folder_.Unix("short.bmp")), kText);
        ASSERT_TRUE(RunShell("rm -f '" + folder_.Unix("short.bmp") + "'"));
    }
    EXPECT_TRUE(RunShell("rm -f " + drive));
}

TEST_F(SaveFromDialog, AReadOnlyFileIsRefusedWithAMessageAndKeepsItsContents) {
    WriteOld("kept.png");
    ASSERT_TRUE(RunShell("chmod a-w '" + folder_.Unix("kept.png") + "'"));
    const TSaveOutcome outcome = Save("kept.png");
    ASSERT_TRUE(outcome.Closed);
    EXPECT_TRUE(outcome.Asked);  // the save dialog's question about replacing it
    const std::wstring text = Complaint();
    EXPECT_NE(text.find(L"kept.png\": it is read-only, so it is left as it was"),
              std::wstring::npos)
        << Narrow(text);
    EXPECT_EQ(ReadFileBytes(folder_.Windows("kept.png")), kOld);
    // Nothing may be left beside the file either, such as a partly written copy.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"kept.png"});
}

TEST_F(SaveFromDialog, AFullDiskIsReportedInTheSystemsWordsAndTheOldFilesStay) {
    // A small drive of its own, filled up after the old files are there.
    const TSmallDrive drive(folder_, "small");
    // Filling a disk needs a file system small enough to fill; where none can be mounted the test
    // is skipped and not failed.
    if (!drive.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (root or sudo needed)";
    const std::vector<std::string> names = {"qr.bmp", "qr.emf", "qr.jpg", "qr.png", "qr.svg"};
    for (const std::string& name : names) WriteOld("small/" + name);
    ASSERT_TRUE(drive.Fill());

    // Asked of the system and not written out here, so the check holds in whatever language its
    // messages are.
    const std::wstring full = SystemErrorWords(ERROR_DISK_FULL);
    ASSERT_FALSE(full.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TSaveOutcome outcome = Save("small/" + name);
        ASSERT_TRUE(outcome.Closed);
        const std::wstring text = Complaint();
        EXPECT_NE(text.find(L"\": " + full), std::wstring::npos) << Narrow(text);
        EXPECT_NE(text.find(Widen(name)), std::wstring::npos) << Narrow(text);
        EXPECT_EQ(ReadFileBytes(folder_.Windows("small/" + name)), kOld);
    }
    std::vector<std::string> left = names;
    // The file that takes up the drive's free space. Beyond it and the old files nothing may
    // remain, so a failed save has to clear up what it began.
    left.push_back("filler");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder_.Entries("small"), left);
}

TEST_F(SaveFromDialog, ASaveAfterAKilledOneRemovesTheFragmentItLeft) {
    // A BMP file of 22,100 pixels square, 1.47 GB: the editor is ended while it is written.
    Set(IDC_EDTQUIETZONE, L"100");
    Set(IDC_EDTSCALETOSAVE, L"100");
    ASSERT_EQ(WaitForControlText(dialog_, IDC_LBLQRMETRICS, L"221x221 (21x21)"),
              L"221x221 (21x21)");
    PostMessageW(GetDlgItem(dialog_, IDC_BTNSAVETOFILE), BM_CLICK, 0, 0);
    HWND save = WaitForSaveDialog(*host_);
    ASSERT_NE(save, nullptr);
    TypeSaveFileName(save, folder_.Windows("big.bmp"));
    PressSave(save);
    const auto fragment = [&] {
        const std::vector<std::string> entries = folder_.Entries();
        return entries.size() == 1 && entries[0].rfind("big.bmp.~", 0) == 0;
    };
    ASSERT_TRUE(WaitUntil(fragment));
    ASSERT_TRUE(host_->Kill());
    ASSERT_TRUE(fragment());
    const std::string left = folder_.Entries()[0];

    // The next editor's save of that name removes it.
    host_ = StartPixelgram({L"--text", L"Hello"});
    ASSERT_TRUE(host_->Ready());
    dialog_ = OpenQrDialog(*host_);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(Save("big.bmp").Closed);
    ASSERT_TRUE(Saved("big.bmp"));
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"big.bmp"}) << left;
    EXPECT_EQ(DecodeFile(folder_.Unix("big.bmp")), kText);
}

// A text that needs a version 4 symbol (33 modules).
class SaveLongerText : public SaveFromDialog {
protected:
    // 66 characters: more than the 53 bytes a version 3 symbol holds at the lowest correction
    // level, and within the 78 of version 4. Another text must stay in that range, or the sizes
    // expected below no longer hold.
    std::string Text() const override {
        return "a text of sixty-odd lower-case letters needs a version four symbol";
    }
};

TEST_F(SaveLongerText, AFailedSaveReportsTheErrorAndLeavesNothingOrTheOldFile) {
    auto expectErrorBox = [&](const std::wstring& part,
                              const std::wstring& caption = L"Pixelgram") {
        HWND box = WaitForMessageBox(*host_, caption);
        if (box == nullptr) return testing::AssertionFailure() << "no error box";
        const std::wstring text = MessageBoxText(box);
        PressButton(box, IDOK);
        if (!WaitForClose(box)) return testing::AssertionFailure() << "box stays";
        if (text.find(part) == std::wstring::npos)
            return testing::AssertionFailure()
                   << "box says " << std::string(text.begin(), text.end());
        return testing::AssertionSuccess();
    };
    // A folder nobody may write to.
    ASSERT_TRUE(folder_.MakeReadOnlyFolder("locked"));
    ASSERT_TRUE(Save("locked\\qr.bmp").Closed);
    EXPECT_TRUE(expectErrorBox(L"qr.bmp"));
    ASSERT_TRUE(Save("locked\\qr.jpg").Closed);
    EXPECT_TRUE(expectErrorBox(L"qr.jpg"));
    ASSERT_TRUE(Save("locked\\qr.emf").Closed);
    EXPECT_TRUE(expectErrorBox(L"denied"));  // under the same caption as every other type
    EXPECT_EQ(folder_.Entries("locked"), std::vector<std::string>{});

    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(SaveLongerText, PicturesOnceTooLargeToBuildSaveAndCopyReplacingTheOldFiles) {
    // Quiet zone 100 at dot size 100 is 23,300 pixels square: its bitmap would have taken
    // 2.2 GB, but the files are written row by row and the copy holds one bit per pixel.
    const std::string old = "old contents";
    for (const char* name : {"old.bmp", "old.jpg"}) {
        HANDLE file = CreateFileW(folder_.Windows(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, old.data(), DWORD(old.size()), &written, nullptr);
        CloseHandle(file);
    }
    Set(IDC_EDTQUIETZONE, L"100");
    ASSERT_EQ(WaitForControlText(dialog_, IDC_LBLQRMETRICS, L"233x233 (33x33)"),
              L"233x233 (33x33)");
    Set(IDC_EDTSCALETOSAVE, L"100");
    // A file's size as its folder lists it: the file is not opened, which would keep the
    // save from putting the new one in place.
    const auto listedSize = [&](const char* name) {
        WIN32_FIND_DATAW entry{};
        HANDLE search = FindFirstFileW(folder_.Windows(name).c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return uint64_t{0};
        FindClose(search);
        return uint64_t{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow;
    };
    for (const char* name : {"old.bmp", "old.jpg"}) {
        ASSERT_TRUE(Save(name).Closed) << name;
        // Replaced, and nothing unfinished beside it.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return listedSize(name) > old.size() &&
                       folder_.Entries() == std::vector<std::string>{"old.bmp", "old.jpg"};
            },
            60000))
            << name;
        EXPECT_EQ(host_->WaitForWindow(L"Pixelgram", true, 0), nullptr) << name;
    }
    // The size and the first bytes of the BMP file, without reading all of its 1.6 GB.
    const auto sizeAndStart = [&](const char* name, std::string& start) {
        HANDLE file = CreateFileW(folder_.Windows(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        start.assign(64, '\0');
        DWORD read = 0;
        ReadFile(file, start.data(), DWORD(start.size()), &read, nullptr);
        start.resize(read);
        CloseHandle(file);
        return static_cast<uint64_t>(size.QuadPart);
    };
    std::string start;
    EXPECT_EQ(sizeAndStart("old.bmp", start), 54 + 69900ull * 23300);
    ASSERT_GE(start.size(), 22u);
    uint32_t width = 0;
    std::memcpy(&width, start.data() + 18, 4);
    EXPECT_EQ(width, 23300u);
    // Read as soon as it is listed: under Wine the file that was just put in place can refuse a
    // moment to be opened, so an empty read is tried again; its contents are what is checked.
    std::string jpeg;
    WaitUntil(
        [&] {
            jpeg = ReadFileBytes(folder_.Windows("old.jpg"));
            return !jpeg.empty();
        },
        10000);
    const size_t frame = jpeg.find("\xFF\xC0");  // the baseline frame: height, then width
    ASSERT_NE(frame, std::string::npos) << jpeg.size() << " bytes, starting " << jpeg.substr(0, 16);
    EXPECT_EQ(jpeg.substr(frame + 5, 4), std::string("\x5B\x04\x5B\x04", 4));

    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    CloseClipboard();
    PostMessageW(GetDlgItem(dialog_, IDC_BTNCOPY), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }, 60000));
    ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    BITMAPINFOHEADER info{};
    if (HANDLE data = GetClipboardData(CF_DIB)) {
        std::memcpy(&info, GlobalLock(data), sizeof info);
        GlobalUnlock(data);
    }
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(info.biWidth, 23300);
    EXPECT_EQ(info.biBitCount, 1);
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

}  // namespace
