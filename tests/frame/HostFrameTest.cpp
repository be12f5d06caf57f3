// The plugin frame inside the stand-in editor: the entry points, the command table and menu,
// the notification dispatch with its debug line, the version queries and the selection.

#include <gtest/gtest.h>

#include <chrono>

#include "HostTestSupport.h"

using hostdriver::Count;
using hostdriver::THost;

namespace {

// The export table, read from the file's image without running it: the library's own name
// and exactly the six entry points, undecorated.
TEST(HostFrame, ExportTableNamesTheLibraryAndTheSixEntryPoints) {
    HMODULE image = LoadLibraryExW(hostdriver::WinePath(PIXELGRAM_TEST_PLUGIN).c_str(), nullptr,
                                   DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(image, nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // IMAGE_NT_HEADERS is the record of this program's width, 64 or 32 bits.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(entry.VirtualAddress, 0u);
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "TESTPLUGIN.dll");
    std::vector<std::string> names;
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    }
    const std::vector<std::string> expected = {"beNotified", "getFuncsArray", "getName",
                                               "isUnicode",  "messageProc",   "setInfo"};
    EXPECT_EQ(names, expected);
    FreeLibrary(image);
}

TEST(HostFrame, EntryPointsCommandTableAndMenu) {
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    EXPECT_TRUE(host->WaitForLog("isUnicode 0xFFFFFFFF"));
    const auto log = host->Log();
    EXPECT_EQ(Count(log, "name=TestPlugin"), 1u);
    EXPECT_EQ(Count(log, "count=8"), 1u);
    EXPECT_EQ(Count(log, "item 0 id=22000 check=0 shortcut=0 terminated=1 name=&Show form"), 1u);
    // A name of 70 units keeps its first 63 and a NUL.
    const std::string name =
        "&A command whose name is longer than sixty-three UTF-16 code units, cut";
    const std::string cut = name.substr(0, 63);
    EXPECT_EQ(Count(log, "item 2 id=22002 check=0 shortcut=0 terminated=1 name=" + cut), 1u);
    // WM_CREATE answers 0 and turns the "-" command into a separator, only that one.
    EXPECT_EQ(Count(log, "messageProc 1 -> 0"), 1u);
    EXPECT_EQ(Count(log, "menu 22001 separator"), 1u);
    EXPECT_EQ(Count(log, "menu 22000 text=&Show form"), 1u);
    EXPECT_EQ(Count(log, "menu 22003 text=&Versions"), 1u);
    // The toolbar button for the first command, with the dark-mode message on an 8.x editor.
    EXPECT_EQ(Count(log, "toolbar cmd=22000 bmp=1 icon=1 dark=1"), 1u);

    for (const wchar_t* msg : {L"message 273 5 6", L"message 1 0 0", L"message 2136 11 0"}) {
        ASSERT_TRUE(host->Control(msg));
    }
    ASSERT_TRUE(host->WaitForLog("messageProc 2136 -> 0"));
    EXPECT_EQ(Count(host->Log(), "messageProc 273 -> 0"), 1u);
    EXPECT_EQ(Count(host->Log(), "messageProc 1 -> 0"), 2u);

    // A normal exit: shutdown hook, then the unload destroys the plugin once.
    ASSERT_TRUE(host->Control(L"exit"));
    ASSERT_EQ(host->WaitForExit(), 0u);
    const auto lines = PluginLines(host->DebugLines());
    EXPECT_EQ(Count(lines, "TestPlugin: created"), 1u);
    EXPECT_EQ(Count(lines, "TestPlugin: hook OnToolbarReady"), 1u);
    EXPECT_EQ(Count(lines, "TestPlugin: hook OnHostShutdown"), 1u);
    EXPECT_EQ(Count(lines, "TestPlugin: destroyed"), 1u);
    EXPECT_TRUE(host->WaitForLog("unloaded"));
}

TEST(HostFrame, ProcessEndWithoutUnloadDestroysNothing) {
    auto host = StartHost({L"--no-unload"});
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->Control(L"exit"));
    ASSERT_EQ(host->WaitForExit(), 0u);
    const auto lines = PluginLines(host->DebugLines());
    EXPECT_EQ(Count(lines, "TestPlugin: created"), 1u);
    EXPECT_EQ(Count(lines, "TestPlugin: destroyed"), 0u);
}

TEST(HostFrame, EmptyNameIsAnEmptyString) {
    auto host = StartHost({}, {L"TESTPLUGIN_EMPTY_NAME=1"});
    ASSERT_TRUE(host->Ready());
    EXPECT_EQ(Count(host->Log(), "name="), 1u);
    // The debug line then starts with the empty name.
    ASSERT_TRUE(host->Control(L"notify 1010 host 2989 0 0"));
    EXPECT_EQ(host->WaitForDebug("> EInvalidOperation"),
              "> EInvalidOperation: \"buffer hook failed\"");
}

struct DispatchRow {
    const wchar_t* control;
    std::vector<std::string> expected;  // the plugin's lines it causes, in order
};

TEST(HostFrame, DispatchBySenderAndCode) {
    const std::vector<DispatchRow> rows = {
        {L"notify 1002 host 0 0 0", {"TestPlugin: hook OnToolbarReady"}},
        {L"notify 1009 host 0 0 0", {"TestPlugin: hook OnHostShutdown"}},
        {L"notify 1010 host 77 0 0", {"TestPlugin: hook OnBufferActivated 77"}},
        {L"notify 1004 host 1 0 0", {}},
        {L"notify 1006 host 1 0 0", {}},
        {L"notify 1007 host 1 0 0", {}},
        {L"notify 1008 host 1 0 0", {}},
        {L"notify 2007 main 3 5 9", {"TestPlugin: hook OnEditorUpdateUI main 9"}},
        {L"notify 2008 second 3 5 9", {"TestPlugin: hook OnEditorModified second 5"}},
        {L"notify 2008 other 3 -7 9", {"TestPlugin: hook OnEditorModified other -7"}},
        {L"notify 2001 main 3 5 9", {}},
        // The sender decides first: view codes from the editor, editor codes from a view.
        {L"notify 2007 host 3 5 9", {}},
        {L"notify 2008 host 3 5 9", {}},
        {L"notify 1002 main 0 0 0", {}},
        {L"notify 1010 second 77 0 0", {}},
        // The closed buffer is the one the editor named at 1003 (the main view's, 4097).
        {L"notify 1003 host 555 0 0", {}},
        {L"notify 1005 host 666 0 0", {"TestPlugin: hook OnFileClosed 4097"}},
        // A raising hook gives exactly one debug line, for any kind of exception.
        {L"notify 1010 host 2989 0 0",
         {"TestPlugin: hook OnBufferActivated 2989",
          "TestPlugin> EInvalidOperation: \"buffer hook failed\""}},
        {L"notify 2007 main 0 0 2989",
         {"TestPlugin: hook OnEditorUpdateUI main 2989",
          "TestPlugin> std::runtime_error: \"update hook failed\""}},
        {L"notify 2008 main 0 2989 0",
         {"TestPlugin: hook OnEditorModified main 2989", "TestPlugin> int: \"\""}},
        // The editor's own close: 1003, 1005, then the new empty buffer.
        {L"close-file",
         {"TestPlugin: hook OnFileClosed 4097", "TestPlugin: hook OnBufferActivated 4113"}},
    };
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    size_t seen = PluginLines(host->DebugLines()).size();
    int marker = 90000;
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "control " << std::string(row.control, row.control + wcslen(row.control)));
        ASSERT_TRUE(host->Control(row.control));
        ++marker;
        ASSERT_TRUE(host->Control(L"notify 1010 host " + std::to_wstring(marker) + L" 0 0"));
        const std::string markerLine =
            "TestPlugin: hook OnBufferActivated " + std::to_string(marker);
        ASSERT_TRUE(host->WaitForDebug(markerLine));
        const auto lines = PluginLines(host->DebugLines());
        const auto end = std::find(lines.begin() + seen, lines.end(), markerLine);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + seen, end), row.expected);
        seen = (end - lines.begin()) + 1;
    }
}

struct VersionRow {
    const wchar_t* version;
    std::string report;
    const char* toolbarMessage;
};

TEST(HostFrame, VersionThresholds) {
    const std::vector<VersionRow> rows = {
        {L"7.9", "version 459652 at8.0=0 at8.400=0 at8.540=0", "host 2065 "},
        {L"8.4", "version 524688 at8.0=1 at8.400=1 at8.540=0", "host 2125 "},
        {L"8.5.4", "version 524828 at8.0=1 at8.400=1 at8.540=1", "host 2125 "},
        {L"8.4.1.2", "version 524700 at8.0=1 at8.400=1 at8.540=0", "host 2125 "},
        {L"9.0", "version 589824 at8.0=1 at8.400=1 at8.540=1", "host 2125 "},
    };
    for (const VersionRow& row : rows) {
        SCOPED_TRACE(row.report);
        auto host = StartHost({L"--npp-version", row.version, L"--run", L"3"});
        ASSERT_TRUE(host->Ready());
        EXPECT_EQ(host->WaitForDebug("TestPlugin: version"), "TestPlugin: " + row.report);
        EXPECT_TRUE(host->WaitForLog(row.toolbarMessage));
    }
}

TEST(HostFrame, PluginsConfigFolderAsTheEditorNamesIt) {
    const std::string folder = "C:\\users\\Public\\pixelgram-frame-config";
    // Longer than MAX_PATH: only the length question makes room for it.
    std::string deep = folder;
    while (deep.size() <= MAX_PATH) deep += "\\nested-folder";
    const struct {
        std::vector<std::wstring> args;
        std::string report;
    } rows[] = {
        {{}, ""},  // beside the program, made by the editor
        {{L"--config-dir", std::wstring(folder.begin(), folder.end())}, folder},
        {{L"--config-dir", std::wstring(deep.begin(), deep.end())}, deep},
        {{L"--old-config-dir", L"--config-dir", std::wstring(folder.begin(), folder.end())},
         folder},
        {{L"--old-config-dir", L"--config-dir", std::wstring(deep.begin(), deep.end())}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.report);
        std::vector<std::wstring> args = row.args;
        args.insert(args.end(), {L"--run", L"7"});
        auto host = StartHost(args);
        ASSERT_TRUE(host->Ready());
        const auto line = host->WaitForDebug("TestPlugin: config");
        ASSERT_TRUE(line);
        if (row.args.empty()) {
            EXPECT_NE(line->find("\\plugins\\Config]"), std::string::npos) << *line;
        } else {
            EXPECT_EQ(*line, "TestPlugin: config [" + row.report + "]");
        }
    }
}

struct SelectionRow {
    std::vector<std::wstring> args;
    std::string expected;      // the decoded UTF-16 units
    std::string lengthAnswer;  // the view's answer to the length question
};

TEST(HostFrame, SelectedTextByVersionAndCodePage) {
    const std::vector<SelectionRow> rows = {
        // Old editors count the NUL in the length, newer ones do not: the same text.
        {{L"--npp-version", L"8.3", L"--text", L"abc\\n"},
         "main 0061 0062 0063 000D 000A 0000",
         "view main 2161 0 0 -> 6"},
        {{L"--npp-version", L"8.4", L"--text", L"abc\\n"},
         "main 0061 0062 0063 000D 000A 0000",
         "view main 2161 0 0 -> 5"},
        {{L"--text", L"a\\0b"}, "main 0061 0000 0062 0000", "view main 2161 0 0 -> 3"},
        {{L"--text", L"\\u20AC\\uD83D\\uDE00"},
         "main 20AC D83D DE00 0000",
         "view main 2161 0 0 -> 7"},
        // Bytes 63 61 66 E9: the ANSI code page (1252) gives é, a UTF-8 view a question mark.
        {{L"--codepage", L"0", L"--text", L"caf\\xE9"},
         "main 0063 0061 0066 00E9 0000",
         "view main 2161 0 0 -> 4"},
        {{L"--codepage", L"65001", L"--encode", L"ansi", L"--text", L"caf\\xE9"},
         "main 0063 0061 0066 003F 0000",
         "view main 2161 0 0 -> 4"},
        {{L"--text", L"abcdef", L"--select", L"2:4"},
         "main 0063 0064 0000",
         "view main 2161 0 0 -> 2"},
        {{L"--npp-version", L"8.3", L"--text", L""}, "main 0000", "view main 2161 0 0 -> 1"},
    };
    for (const SelectionRow& row : rows) {
        SCOPED_TRACE(row.expected);
        std::vector<std::wstring> args = row.args;
        args.insert(args.end(), {L"--run", L"4"});
        auto host = StartHost(args);
        ASSERT_TRUE(host->Ready());
        EXPECT_EQ(host->WaitForDebug("TestPlugin: selection"),
                  "TestPlugin: selection " + row.expected);
        EXPECT_TRUE(host->WaitForLog(row.lengthAnswer));
        EXPECT_TRUE(host->WaitForLog("view main 2161 0 ptr"));
        EXPECT_TRUE(host->WaitForLog("view main 2137 0 0"));
    }
}

TEST(HostFrame, SelectionOfTheSecondView) {
    auto host = StartHost({L"--text", L"one", L"--text2", L"two"});
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->Control(L"select second 1 3"));
    ASSERT_TRUE(host->Control(L"focus second"));
    ASSERT_TRUE(host->WaitForDebug("TestPlugin: hook OnBufferActivated 8194"));
    ASSERT_TRUE(host->RunCommand(4));
    EXPECT_EQ(host->WaitForDebug("TestPlugin: selection"),
              "TestPlugin: selection second 0077 006F 0000");
}

TEST(HostFrame, ViewThatNeverAnswersRaisesTheTimeOut) {
    auto host = StartHost({L"--hung-view", L"--text", L"x"});
    ASSERT_TRUE(host->Ready());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(host->RunCommand(4));
    const auto line = host->WaitForDebug("TestPlugin: selection", 20000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(line, "TestPlugin: selection error EOSError 1460");
    EXPECT_GE(waited, std::chrono::milliseconds(4900));
    EXPECT_LT(waited, std::chrono::milliseconds(15000));
    // The command's error reaches the user in a box owned by the editor, not the editor itself.
    HWND box = host->WaitForWindow(L"TestPlugin");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), host->MainWindow());
    EXPECT_NE(hostdriver::WindowText(GetDlgItem(box, 0xFFFF)).find(L"1460"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(host->WaitForLog("ran 4"));
}

}  // namespace
