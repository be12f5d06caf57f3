// Pixelgram.dll in the stand-in editor: the library file as the editor finds it, the command
// table and the toolbar button, the encode command's messages for selections it cannot use,
// and the about box with its version, credits and home page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AboutBoxResources.h"
#include "PixelgramSession.h"
#include "RecordedBrowser.h"

using hostdriver::Count;
using namespace pixelgram;

namespace {

// The headers of an image of this program's own width (IMAGE_NT_HEADERS is the 64-bit or the
// 32-bit record as built).
const IMAGE_NT_HEADERS* Headers(HMODULE image) {
    // A module handle from a load that maps the file as an image is the image's base address. The
    // e_lfanew field counts bytes from there, so the sum is made on a BYTE pointer. A handle from
    // LOAD_LIBRARY_AS_DATAFILE is not such a base and must not be passed in.
    const auto* base = reinterpret_cast<const BYTE*>(image);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// The library's export-table name, its six entry points, and imports of system DLLs only.
TEST(PixelgramLibrary, ExportsTheSixEntryPointsAndImportsSystemLibrariesOnly) {
    // This flag maps the sections at their run-time offsets, so the relative addresses below can
    // be added to the base, but it neither calls DllMain nor loads the imported DLLs. The tables
    // are read without any of the library's code running.
    HMODULE image =
        LoadLibraryExW(PixelgramLibrary().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(image);
    // Built for the editor of this width: the other edition would refuse it.
    EXPECT_EQ(Headers(image)->FileHeader.Machine,
              sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386);
    const auto& directories = Headers(image)->OptionalHeader.DataDirectory;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
        base + directories[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    // This name is stored in the export table at link time and does not follow the file's name.
    // The comparison is case-sensitive.
    EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "PIXELGRAM.dll");
    std::vector<std::string> names;
    // Two steps of relative addresses: AddressOfNames leads to an array of 32-bit offsets, in
    // 64-bit images too, and each of those leads to a name.
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    }
    // The whole list is compared, so an extra export fails as a lost one does. The expected names
    // stand in alphabetical order because a PE name table is sorted for the loader's binary
    // search.
    EXPECT_EQ(names, (std::vector<std::string>{"beNotified", "getFuncsArray", "getName",
                                               "isUnicode", "messageProc", "setInfo"}));

    // Names are upper-cased before the lookup, so entries here must be in capitals. A new import
    // fails the test until its DLL is listed.
    const std::vector<std::string> system = {
        "COMCTL32.DLL", "COMDLG32.DLL", "GDI32.DLL",        "KERNEL32.DLL",
        "MSVCRT.DLL",   "SHELL32.DLL",  "USER32.DLL",       "VERSION.DLL",
        "ADVAPI32.DLL", "OLE32.DLL",    "WINDOWSCODECS.DLL"};  // the imaging component that reads
                                                               // picture files
    const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(
        base + directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    int imported = 0;
    // The import table carries no count: a zeroed record ends it, recognised here by its Name of
    // 0.
    for (; import->Name != 0; ++import, ++imported) {
        std::string name = reinterpret_cast<const char*>(base + import->Name);
        // The cast to unsigned char comes first because toupper is undefined for negative values
        // other than EOF.
        for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(std::find(system.begin(), system.end(), name), system.end()) << name;
    }
    // With an empty import table the loop would check nothing and pass; this makes that case fail.
    EXPECT_GT(imported, 0);
    FreeLibrary(image);
}

// The artwork and the version resource, read from the file as a resource module.
TEST(PixelgramLibrary, CarriesItsArtworkAndVersion) {
    HMODULE image = LoadLibraryExW(PixelgramLibrary().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    // The icon group: 48, 32 and 16 pixels, 32 bits each.
    HRSRC group = FindResourceW(image, L"QRICON", MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr);
    // An icon group starts with three WORDs (reserved, type, count), so the count is header[2] and
    // the entries begin 6 bytes in, at header + 3. Each entry takes 14 bytes.
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(image, group)));
    ASSERT_NE(header, nullptr);
    const WORD count = header[2];
    std::vector<std::pair<int, int>> icons;
    const auto* entry = reinterpret_cast<const BYTE*>(header + 3);
    for (WORD i = 0; i < count; ++i, entry += 14) {
        // The bit depth lies 6 bytes into an entry. It is copied out bytewise, so the read does
        // not depend on alignment. Width is a single byte, in which 0 stands for 256.
        WORD bits = 0;
        std::memcpy(&bits, entry + 6, sizeof(bits));
        icons.emplace_back(entry[0] == 0 ? 256 : entry[0], bits);
    }
    // Sorting by width, then depth, makes the check independent of the order of the images in the
    // file.
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(icons, (std::vector<std::pair<int, int>>{{16, 32}, {32, 32}, {48, 32}}));
    // The toolbar bitmap: 16 x 16, 24 bits.
    HRSRC bitmap = FindResourceW(image, L"QRBITMAP", MAKEINTRESOURCEW(2));
    ASSERT_NE(bitmap, nullptr);
    // A bitmap resource has no file header; its data begins directly with the info header. The
    // height may be negative for rows stored top-down, hence the absolute value below.
    const auto* info =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(image, bitmap)));
    EXPECT_EQ(info->biWidth, 16);
    EXPECT_EQ(std::abs(info->biHeight), 16);
    EXPECT_EQ(info->biBitCount, 24);
    // LockResource returns pointers into the mapped module, so header, entry and info are valid
    // only up to here.
    FreeLibrary(image);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(PixelgramLibrary().c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(PixelgramLibrary().c_str(), 0, size, data.data()));
    // Looks up one string in the block for US English (0409) and Unicode (04B0). The pointer
    // returned lies inside data, so the value is copied into a string. A missing entry gives
    // "(none)", which shows up as a plain mismatch.
    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return std::wstring(L"(none)");
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"FileVersion"), L"0.0.0.3");
    EXPECT_EQ(text(L"ProductVersion"), L"0.0.0.3");
    EXPECT_EQ(text(L"ProductName"), L"Pixelgram");
    EXPECT_EQ(text(L"InternalName"), L"Pixelgram");
    EXPECT_EQ(text(L"OriginalFilename"), L"Pixelgram.dll");
    EXPECT_EQ(text(L"FileDescription"), L"Pixelgram plugin for Notepad++");
}

TEST(PixelgramCommands, MenuAndToolbarButtonForTheEncodeCommand) {
    // The expected registration depends on the editor version reported: 8.6.2 must receive message
    // 2125 with a dark-mode icon as well, 7.9 must receive 2065 and no dark icon.
    struct Row {
        const wchar_t* version;
        std::string toolbarMessage;
        std::string button;
    };
    for (const Row& row :
         {Row{L"8.6.2", "host 2125 22000 ptr", "toolbar cmd=22000 bmp=1 icon=1 dark=1"},
          Row{L"7.9", "host 2065 22000 ptr", "toolbar cmd=22000 bmp=1 icon=1 dark=0"}}) {
        auto host = StartPixelgram({L"--npp-version", row.version});
        ASSERT_TRUE(host->Ready());
        // A copy taken once the editor is ready. The counts and the final loop look only at this
        // copy, while WaitForLog asks the host again.
        const auto log = host->Log();
        EXPECT_EQ(Count(log, "name=Pixelgram"), 1u);
        EXPECT_EQ(Count(log, "count=7"), 1u);
        // IDs run on from 22000 in table order, separators included, so entry 6 is 22006.
        // OpenQrDialog relies on the same sum, and moving an entry changes kAboutCommand too.
        const char* items[] = {
            "item 0 id=22000 check=0 shortcut=0 terminated=1 name=&Encode selection to QR code",
            "item 1 id=22001 check=0 shortcut=0 terminated=1 name=",
            "item 2 id=22002 check=0 shortcut=0 terminated=1 name=Decode QR code from &clipboard",
            "item 3 id=22003 check=0 shortcut=0 terminated=1 name=Decode QR codes on &screen",
            "item 4 id=22004 check=0 shortcut=0 terminated=1 name=Decode QR code from &file...",
            "item 5 id=22005 check=0 shortcut=0 terminated=1 name=",
            "item 6 id=22006 check=0 shortcut=0 terminated=1 name=&About..."};
        for (const char* item : items) EXPECT_EQ(Count(log, item), 1u) << item;
        // Entries without a routine are separators, as the editor shows them.
        EXPECT_EQ(Count(log, "menu 22001 separator"), 1u);
        EXPECT_EQ(Count(log, "menu 22005 separator"), 1u);
        // Both images loaded, for the encode command only.
        EXPECT_EQ(Count(log, row.button), 1u);
        EXPECT_TRUE(host->WaitForLog(row.toolbarMessage)) << row.toolbarMessage;
        for (const std::string& line : log) {
            for (int other = 22001; other <= 22006; ++other)
                EXPECT_EQ(line.find("toolbar cmd=" + std::to_string(other)), std::string::npos);
        }
    }
}

TEST(PixelgramCommands, SelectionsThatCannotBeEncodedGetAMessageAndNoDialog) {
    struct Row {
        std::wstring text;
        std::wstring message;
    };
    // 3,000 lower-case letters need byte mode, where the largest symbol holds 2,953 bytes. That is
    // far below the 28,356 of the next test, so this row covers text that is read first and then
    // found too long.
    const std::vector<Row> rows = {
        {L" \\t \\n\\t", L"Please, select text before using"},
        {std::wstring(3000, L'a'), L"Cannot encode that much text! Try a smaller selection."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.message.begin(), row.message.end()));
        auto host = StartPixelgram({L"--text", row.text});
        ASSERT_TRUE(host->Ready());
        // Posted, not sent: a modal box keeps the command from returning until it is closed, and a
        // send would block the test that has to close it.
        PostMessageW(host->MainWindow(), WM_COMMAND, MAKEWPARAM(22000, 0), 0);
        HWND box = WaitForMessageBox(*host, L"Pixelgram");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), row.message);
        EXPECT_EQ(GetWindow(box, GW_OWNER), host->MainWindow());
        EXPECT_EQ(host->WaitForWindow(L"QR Code", false, 0), nullptr);
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        // Checked again after closing, since a dialog could also open once the message is
        // dismissed.
        EXPECT_EQ(host->WaitForWindow(L"QR Code", false, 0), nullptr);
    }
    // An empty selection in a view with text.
    auto host = StartPixelgram({L"--text", L"abc", L"--select", L"1:1"});
    ASSERT_TRUE(host->Ready());
    PostMessageW(host->MainWindow(), WM_COMMAND, MAKEWPARAM(22000, 0), 0);
    HWND box = WaitForMessageBox(*host, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Please, select text before using");
    PressButton(box, IDOK);
}

// No symbol holds more than 7,089 characters, and no character takes more than 4 bytes: a
// longer selection is refused on its length, and its text is never asked for.
TEST(PixelgramCommands, ASelectionLongerThanAnySymbolHoldsIsRefusedWithoutACopy) {
    struct Row {
        size_t length;
        bool copied;
    };
    // The two sides of the limit: 4 * 7089 = 28,356 is the longest selection still read, 28,357
    // the first refused unread. Both give the same message, so only the log tells them apart.
    for (const Row& row : {Row{4 * 7089, true}, Row{4 * 7089 + 1, false}}) {
        SCOPED_TRACE(row.length);
        auto host = StartPixelgram({L"--text", L"x"});
        ASSERT_TRUE(host->Ready());
        // The text is replaced through the control channel, which keeps the start command line
        // short. It must come before the select, whose end lies beyond the initial single letter.
        ASSERT_TRUE(host->Control(L"settext main " + std::wstring(row.length, L'a')));
        ASSERT_TRUE(host->Control(L"select main 0 " + std::to_wstring(row.length)));
        ASSERT_TRUE(host->RunCommand(kEncodeCommand));
        HWND box = WaitForMessageBox(*host, L"Pixelgram");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(MessageBoxText(box), L"Cannot encode that much text! Try a smaller selection.");
        EXPECT_EQ(GetWindow(box, GW_OWNER), host->MainWindow());
        // Told from the selection's ends (SCI_GETSELECTIONNSTART and ...NEND); the text
        // (SCI_GETSELTEXT, which the real view answers with a copy even for its length) is
        // asked for only when the length leaves a chance.
        const auto log = host->Log();
        // The selection starts at 0, so the end position that message 2587 returns equals the
        // length.
        EXPECT_EQ(Count(log, "view main 2587 0 0 -> " + std::to_string(row.length)), 1u);
        const auto copies = std::count_if(log.begin(), log.end(), [](const std::string& line) {
            // Searching backwards from position 0 can match only there, which makes this a prefix
            // test. The trailing space keeps a longer number from matching.
            return line.rfind("view main 2161 ", 0) == 0;
        });
        EXPECT_EQ(copies, row.copied ? 2 : 0);  // the length, then the bytes
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        EXPECT_EQ(host->WaitForWindow(L"QR Code", false, 0), nullptr);
    }
}

TEST(PixelgramAbout, ShowsVersionAndCreditsAndOnlyOkOpensTheHomePage) {
    const TRecordedBrowser browser(hostdriver::WinePath(PIXELGRAM_URL_RECORDER));
    auto host = StartPixelgram();
    ASSERT_TRUE(host->Ready());
    // Enter and Escape choose Cancel (the default button); the close box too.
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> cancels = {
        {"enter",
         [](HWND box) { PostMessageW(GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0); }},
        {"escape",
         [](HWND box) { PostMessageW(GetDlgItem(box, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"cancel", [](HWND box) { PressButton(box, IDCANCEL); }},
    };
    for (const auto& [name, press] : cancels) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host->RunCommand(kAboutCommand));
        HWND box = WaitForMessageBox(*host, L"About Pixelgram");
        ASSERT_NE(box, nullptr);
        // Owned by the editor, over which it opens, and the editor stays usable.
        EXPECT_EQ(GetWindow(box, GW_OWNER), host->MainWindow());
        EXPECT_TRUE(IsWindowEnabled(host->MainWindow()));
        press(box);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    }
    ASSERT_TRUE(host->RunCommand(kAboutCommand));
    HWND box = WaitForMessageBox(*host, L"About Pixelgram");
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.substr(0, text.find(L"\r\n")), L"Version 0.0.0.3 (" PIXELGRAM_BITS_TEXT ")");
    for (const wchar_t* part :
         {L"\r\nPixelgram, Copyright (C) 2026 The Pixelgram authors, GNU GPL "
          L"v3 or later\r\n\r\nUsing:\r\n",
          L"GCC Runtime Library Exception", L"\r\nmingw-w64 runtime", L"Zope Public License 2.1",
          L"\r\nwinpthreads", L"MIT licence", L"\r\nlibjpeg-turbo", L"\r\nlibpng",
          L"PNG Reference Library License version 2", L"\r\nzlib", L"zlib licence",
          L"\r\nzbar's QR code reader", L"GNU LGPL v2.1 or later"}) {
        EXPECT_NE(text.find(part), std::wstring::npos) << std::string(part, part + wcslen(part));
    }
    EXPECT_EQ(browser.Opened(), "");
    PressButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !browser.Opened().empty(); }));
    EXPECT_EQ(browser.Opened(), std::string(PIXELGRAM_HOMEPAGE) + "\n");
}

TEST(PixelgramAbout, ASecondAboutBringsTheOpenBoxForwardAndLicencesSayWhereTheyAre) {
    auto host = StartPixelgram();
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->RunCommand(kAboutCommand));
    HWND box = WaitForMessageBox(*host, L"About Pixelgram");
    ASSERT_NE(box, nullptr);
    // The main window goes in front first; otherwise the box could still be in the foreground and
    // the check below would pass even if the second command did nothing.
    SetForegroundWindow(host->MainWindow());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == host->MainWindow(); }));
    ASSERT_TRUE(host->RunCommand(kAboutCommand));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }));
    int boxes = 0;
    HWND window = nullptr;
    // Passing the last window found continues the search behind it, and null ends it. Only visible
    // windows with the caption count.
    while ((window = FindWindowExW(nullptr, window, nullptr, L"About Pixelgram")) != nullptr)
        boxes += IsWindowVisible(window) ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    // This library was built, not installed from the package: no licence files beside it.
    PressButton(box, IDC_ABOUTLICENCES);
    // The button changes the text of the same box and leaves it open, so the text is polled and
    // the box still has to be cancelled.
    EXPECT_TRUE(WaitUntil(
        [&] { return MessageBoxText(box).find(L"installed without them") != std::wstring::npos; }));
    PressButton(box, IDCANCEL);
    // A box that is only hidden counts as closed here.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
}

}  // namespace
