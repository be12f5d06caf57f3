// Where Pixelgram's windows lie among the editor's in the real Notepad++: the QR dialog stays
// above the editor for as long as it is shown, whatever the user does in the editor meanwhile,
// and everything that opens while it is up (the about box, the open dialog, a message box)
// belongs to it and opens over it; without the dialog a message box opens over the editor.
// What the user sees is the X server's stacking order, which xwininfo lists from the top.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EditorSession.h"
#include "OutputSession.h"
#include "PixelgramSession.h"
#include "ProbeClient.h"

using namespace editor;
using namespace pixelgram;

namespace {

const char kFromClipboard[] = "Decode QR code from &clipboard";
const char kFromFile[] = "Decode QR code from &file...";
const char kAbout[] = "&About...";
// Wine's open dialog changes its size a little after it is first shown, once it is placed.
constexpr LONG kFileDialogSlack = 16;

void RunCommand(TEditor& npp, const char* command) {
    PostMessageW(npp.MainWindow(), WM_COMMAND, MAKEWPARAM(npp.PixelgramCommand(command), 0), 0);
}

// The names of the X server's top-level windows, topmost first.
std::vector<std::string> XStacking() {
    const std::string file = "/tmp/pixelgram-stacking-" + UniqueStem() + ".txt";
    std::vector<std::string> names;
    if (!RunShell("xwininfo -root -children > '" + file + "'")) return names;
    const std::string listing = ReadFileBytes(hostdriver::WinePath(file));
    RunShell("rm -f '" + file + "'");
    size_t start = 0;
    for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = listing.substr(start, end - start);
        const size_t open = line.find(" \""), close = line.find("\": (");
        if (line.find("0x") == std::string::npos || open == std::string::npos ||
            close == std::string::npos || close < open) {
            continue;
        }
        names.push_back(line.substr(open + 2, close - open - 2));
    }
    return names;
}

bool Topmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The caption that names a window on the X server, read without asking the window's thread:
// on a loaded machine the editor's thread may take longer to answer than the check may wait.
std::string Caption(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return probe::Utf8(text);
}

// Whether the X window of upper lies above that of lower, both listed, within the time a
// user takes to look once the editor has dealt with what came before: the display's order
// follows the program's a moment later.
::testing::AssertionResult Above(HWND upper, HWND lower) {
    if (!WaitUntilIdle(upper) || !WaitUntilIdle(lower))
        return ::testing::AssertionFailure() << "the editor does not answer";
    const std::string upperName = Caption(upper), lowerName = Caption(lower);
    std::vector<std::string> names;
    const bool above = WaitUntil(
        [&] {
            names = XStacking();
            const auto at = [&](const std::string& name) {
                return std::find(names.begin(), names.end(), name) - names.begin();
            };
            const long up = at(upperName);
            return up < static_cast<long>(names.size()) && up < at(lowerName);
        },
        3000);
    if (above) return ::testing::AssertionSuccess();
    std::string order;
    for (const std::string& name : names) order += " \"" + name + "\"";
    return ::testing::AssertionFailure()
           << "\"" << upperName << "\" is not above \"" << lowerName << "\":" << order;
}

RECT Frame(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Whether the window lies centred on its owner, or against the edge of the work area where
// the screen leaves no room, to within slack pixels.
::testing::AssertionResult CentredOnOwner(HWND window, LONG slack = 0) {
    HWND owner = GetWindow(window, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork, around = Frame(owner), frame = Frame(window);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    const LONG left =
        std::clamp((around.left + around.right) / 2 - width / 2, work.left, work.right - width);
    const LONG top =
        std::clamp((around.top + around.bottom) / 2 - height / 2, work.top, work.bottom - height);
    if (std::abs(frame.left - left) <= slack && std::abs(frame.top - top) <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << Caption(window) << "\" at " << frame.left << "," << frame.top
           << ", centred on \"" << Caption(owner) << "\" it would be at " << left << "," << top;
}

// A left click at a point of the screen, as the mouse makes it.
void ClickAt(POINT point) {
    INPUT clicks[3] = {};
    for (INPUT& input : clicks) {
        input.type = INPUT_MOUSE;
        input.mi.dx = point.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = point.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, clicks, sizeof(INPUT));
}

// The editor's visible editing view.
BOOL CALLBACK NoteEditingView(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"Scintilla" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A point of the editor's text that the dialog leaves uncovered.
POINT TextBesideTheDialog(TEditor& npp, HWND dialog) {
    HWND view = nullptr;
    EnumChildWindows(npp.MainWindow(), NoteEditingView, reinterpret_cast<LPARAM>(&view));
    const RECT text = Frame(view), covered = Frame(dialog);
    POINT point{text.left + 40, text.top + 40};
    if (PtInRect(&covered, point)) point = POINT{text.left + 40, text.bottom - 40};
    return point;
}

// The editor moved off the screen's centre, so that opening over it and opening in the middle
// of the screen differ.
void MoveEditorOffCentre(TEditor& npp) {
    SetWindowPos(npp.MainWindow(), nullptr, 200, 260, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST(StackingInNotepadPlusPlus, TheDialogStaysAboveTheEditorWhateverTheUserDoesThere) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    MoveEditorOffCentre(npp);
    ASSERT_TRUE(npp.NewDocument("utf8", "Above the editor"));
    ASSERT_TRUE(npp.Ask({L"select", L"0", L"-1"}));
    HWND dialog = npp.OpenQrDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Topmost(dialog));
    EXPECT_TRUE(Above(dialog, npp.MainWindow()));

    // Each step ends with the editor, or a window of the plugin's that has closed again, active.
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"a click into the editor's text",
         [&] {
             ClickAt(TextBesideTheDialog(npp, dialog));
             EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == npp.MainWindow(); }));
         }},
        {"Decode from file cancelled",
         [&] {
             RunCommand(npp, kFromFile);
             HWND open = npp.WaitForWindow(L"Decode QR code from file");
             ASSERT_NE(open, nullptr);
             EXPECT_EQ(GetWindow(open, GW_OWNER), dialog);
             EXPECT_TRUE(CentredOnOwner(open, kFileDialogSlack));
             EXPECT_TRUE(Above(open, dialog));
             PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
             EXPECT_TRUE(WaitForClose(open));
         }},
        {"a new document",
         [&] {
             SetForegroundWindow(npp.MainWindow());
             ASSERT_TRUE(npp.Ask({L"new", L"utf8"}));
         }},
        {"the About box",
         [&] {
             RunCommand(npp, kAbout);
             HWND about = npp.WaitForWindow(L"About Pixelgram");
             ASSERT_NE(about, nullptr);
             EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
             EXPECT_TRUE(CentredOnOwner(about));
             EXPECT_TRUE(Above(about, dialog));
             PressButton(about, IDCANCEL);
             EXPECT_TRUE(WaitForClose(about));
         }},
        {"a message box",
         [&] {
             ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
             EmptyClipboard();
             CloseClipboard();
             RunCommand(npp, kFromClipboard);
             HWND box = WaitForMessageBox(npp, L"Pixelgram");
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
             EXPECT_TRUE(CentredOnOwner(box));
             EXPECT_TRUE(Above(box, dialog));
             PressButton(box, IDOK);
             EXPECT_TRUE(WaitForClose(box));
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        ASSERT_TRUE(IsWindowVisible(dialog));
        EXPECT_TRUE(Topmost(dialog));
        EXPECT_TRUE(Above(dialog, npp.MainWindow()));
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForClose(dialog));
}

// Without the dialog, the plugin's message boxes and the open dialog belong to the editor and
// open over it.
TEST(StackingInNotepadPlusPlus, WithoutTheDialogMessagesAndTheOpenDialogOpenOverTheEditor) {
    TEditor npp;
    ASSERT_TRUE(npp.Ready());
    MoveEditorOffCentre(npp);
    ASSERT_TRUE(npp.NewDocument("utf8", ""));
    RunCommand(npp, "&Encode selection to QR code");
    HWND box = WaitForMessageBox(npp, L"Pixelgram");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), npp.MainWindow());
    EXPECT_TRUE(CentredOnOwner(box));
    EXPECT_TRUE(Above(box, npp.MainWindow()));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForClose(box));

    RunCommand(npp, kFromFile);
    HWND open = npp.WaitForWindow(L"Decode QR code from file");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(GetWindow(open, GW_OWNER), npp.MainWindow());
    EXPECT_TRUE(CentredOnOwner(open, kFileDialogSlack));
    EXPECT_TRUE(Above(open, npp.MainWindow()));
    PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitForClose(open));
}

}  // namespace
