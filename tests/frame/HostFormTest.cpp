// The host-owned dialog base inside the stand-in editor: the stay-on-top modal loop that
// nests and leaves the editor usable, close gives cancel, the keyboard hook, errors in event
// handlers, the dark-mode theming and the end of the loop when the editor quits.

#include <gtest/gtest.h>

#include "HostTestSupport.h"

using hostdriver::Count;

namespace {

// Indexes into the test plugin's command table, so they must follow the order in which it adds its
// commands: 0 is "&Show form" with id 22000, 3 is "&Versions" with 22003.
constexpr int kShowForm = 0, kVersions = 3, kTheming = 5, kEscapingError = 6;
constexpr int kKeysControl = 101, kRaiseButton = 102, kCloseButton = 103;

bool Topmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Posts the click, so the test goes on at once. A sent click would wait for its handler, which in
// the error test opens a box that the test itself has to close.
void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

TEST(HostForm, ModalLoopNestsAndLeavesTheEditorUsable) {
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->RunCommand(kShowForm));
    HWND first = host->WaitForWindow(L"Test form 1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Topmost(first));
    // An ordinary modal dialog disables its owner; this loop must not.
    EXPECT_TRUE(IsWindowEnabled(host->MainWindow()));

    // The editor's messages still run: another command, then a second form inside the first.
    ASSERT_TRUE(host->RunCommand(kVersions));
    EXPECT_TRUE(host->WaitForDebug("TestPlugin: version"));
    ASSERT_TRUE(host->RunCommand(kShowForm));
    HWND second = host->WaitForWindow(L"Test form 2");
    ASSERT_NE(second, nullptr);

    // Closing the outer form ends its loop only after the inner one has returned.
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(host->Control(L"notify 1010 host 1 0 0"));  // a point after the close
    // The hook's line shows that the inner loop got past the close, so a missing result below
    // means the outer loop is held up, not that the close is still waiting.
    ASSERT_TRUE(host->WaitForDebug("TestPlugin: hook OnBufferActivated 1"));
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_FALSE(host->WaitForDebug("TestPlugin: form 1 result", 0));

    Click(second, kCloseButton);  // a close request from the dialog's own code
    // Waits for the later of the two lines, so that the copy taken next holds both.
    ASSERT_TRUE(host->WaitForDebug("TestPlugin: form 1 result"));
    const auto lines = PluginLines(host->DebugLines());
    const auto inner =
        std::find(lines.begin(), lines.end(), "TestPlugin: form 2 result 2 topmost 0");
    const auto outer =
        std::find(lines.begin(), lines.end(), "TestPlugin: form 1 result 2 topmost 0");
    // Without these checks a missing outer line would be end(), and any inner line would compare
    // as earlier.
    ASSERT_NE(inner, lines.end());
    ASSERT_NE(outer, lines.end());
    EXPECT_LT(inner, outer);
}

TEST(HostForm, KeyMessagesReachTheControlFirst) {
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->RunCommand(kShowForm));
    HWND form = host->WaitForWindow(L"Test form 1");
    ASSERT_NE(form, nullptr);
    HWND keys = GetDlgItem(form, kKeysControl);
    PostMessageW(keys, WM_KEYDOWN, 'A', 1);
    PostMessageW(keys, WM_KEYDOWN, 'X', 1);  // the control claims X: answered non-zero
    // Messages posted to one thread come out in order, so both keys have been handled by the time
    // the result line appears.
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(host->WaitForDebug("TestPlugin: form 1 result 2"));
    std::vector<std::string> keyLines;
    for (const std::string& line : PluginLines(host->DebugLines())) {
        if (line.find("keydown") != std::string::npos) keyLines.push_back(line);
    }
    // 'A' is 65 and gives two lines, the control's first. 'X' is 88: the control claims it, so no
    // plain keydown line may follow.
    const std::vector<std::string> expected = {
        "TestPlugin: cn-keydown 65", "TestPlugin: keydown 65", "TestPlugin: cn-keydown 88"};
    EXPECT_EQ(keyLines, expected);
}

TEST(HostForm, ErrorInAnEventHandlerIsShownAndTheDialogStaysOpen) {
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->RunCommand(kShowForm));
    HWND form = host->WaitForWindow(L"Test form 1");
    ASSERT_NE(form, nullptr);
    Click(form, kRaiseButton);
    HWND box = host->WaitForWindow(L"TestPlugin");
    ASSERT_NE(box, nullptr);
    // 0xFFFF is the id of the text control in a standard message box.
    EXPECT_EQ(hostdriver::WindowText(GetDlgItem(box, 0xFFFF)), L"Click failed");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(host->Control(L"notify 1010 host 1 0 0"));
    ASSERT_TRUE(host->WaitForDebug("TestPlugin: hook OnBufferActivated 1"));
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_FALSE(host->WaitForDebug("TestPlugin: form 1 result", 0));
    PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);  // the close box
    EXPECT_EQ(host->WaitForDebug("TestPlugin: form 1 result"),
              "TestPlugin: form 1 result 2 topmost 0");
}

TEST(HostForm, ErrorThatLeavesTheLoopRestoresTheNormalStyle) {
    auto host = StartHost();
    ASSERT_TRUE(host->Ready());
    ASSERT_TRUE(host->RunCommand(kEscapingError));
    HWND form = host->WaitForWindow(L"Test form 1");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Topmost(form));
    Click(form, kRaiseButton);
    // This way out gives no result line, yet topmost must be 0 again: the style has to be taken
    // off when an exception ends the loop too.
    EXPECT_EQ(host->WaitForDebug("TestPlugin: escaped"),
              "TestPlugin: escaped EInvalidOperation topmost 0");
}

struct ThemeRow {
    const wchar_t* version;
    size_t initMessages, changeMessages;
};

TEST(HostForm, ThemingOnlyFrom854OnceWithInitThenWithChange) {
    for (const ThemeRow& row :
         {ThemeRow{L"8.5.3", 0, 0}, ThemeRow{L"8.5.4", 1, 2}, ThemeRow{L"8.6", 1, 2}}) {
        SCOPED_TRACE(std::string(row.version, row.version + wcslen(row.version)));
        auto host = StartHost({L"--npp-version", row.version, L"--run", std::to_wstring(kTheming)});
        ASSERT_TRUE(host->Ready());
        // The line comes once the command has run, so the theme messages counted below are
        // complete.
        ASSERT_TRUE(host->WaitForLog("ran 5"));
        const auto log = host->Log();
        EXPECT_EQ(Count(log, "theme flags=0xB window=1"), row.initMessages);
        EXPECT_EQ(Count(log, "theme flags=0xC window=1"), row.changeMessages);
        // Counts theme lines with any flags or window. For 8.5.4 the total must be 1 + 2 = 3, so a
        // message of another kind fails here though both counts above are right.
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.rfind("theme", 0) == 0; }),
                  static_cast<long>(row.initMessages + row.changeMessages));
        const auto lines = PluginLines(host->DebugLines());
        EXPECT_EQ(Count(lines, "TestPlugin: linked init=1"), 1u);
        EXPECT_EQ(Count(lines, "TestPlugin: unlinked init=0 link=0"), 1u);
        EXPECT_EQ(Count(lines, "TestPlugin: unlinked after=1"), 1u);
    }
}

struct QuitRow {
    const wchar_t* control;
    DWORD exitCode;
};

// The editor's quit message ends every nested loop with cancel and still reaches the
// editor's own loop, whether it quits directly or closes its window with a dialog open.
TEST(HostForm, QuitMessageEndsTheLoopsAndReachesTheEditor) {
    // The 7 shows that the exit code survives: a nested loop that takes the quit message must hand
    // it on with its code, through form 2's loop and then form 1's, or the editor would end with
    // another code or not at all.
    for (const QuitRow& row : {QuitRow{L"quit 7", 7}, QuitRow{L"exit", 0}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.control)));
        auto host = StartHost();
        ASSERT_TRUE(host->Ready());
        ASSERT_TRUE(host->RunCommand(kShowForm));
        ASSERT_TRUE(host->WaitForWindow(L"Test form 1"));
        ASSERT_TRUE(host->RunCommand(kShowForm));
        ASSERT_TRUE(host->WaitForWindow(L"Test form 2"));
        ASSERT_TRUE(host->Control(row.control));
        // Once the process has ended no more lines can come, so the counts below are final.
        EXPECT_EQ(host->WaitForExit(), row.exitCode);
        const auto lines = PluginLines(host->DebugLines());
        EXPECT_EQ(Count(lines, "TestPlugin: form 2 result 2 topmost 0"), 1u);
        EXPECT_EQ(Count(lines, "TestPlugin: form 1 result 2 topmost 0"), 1u);
        EXPECT_EQ(Count(lines, "TestPlugin: destroyed"), 1u);
    }
}

}  // namespace
