// Where Pixelgram's windows open on the screen, in the stand-in editor: the QR dialog centred on
// the editor's window and never past the work area of the editor's monitor, the enlarged
// preview over the dialog and where the user last left it. Run on a wide screen at 100 % and
// on a 1280 x 1024 screen at 200 % (PIXELGRAM_SCREEN, PIXELGRAM_DPI).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "PixelgramSession.h"
#include "QRFormResources.h"

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

using namespace pixelgram;

namespace {

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// Where a window of that size opens over anchor: centred on it, then moved the least that keeps
// it inside the work area, its top-left corner first.
RECT Expected(const RECT& window, const RECT& anchor, const RECT& work) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    LONG left = (anchor.left + anchor.right) / 2 - width / 2;
    LONG top = (anchor.top + anchor.bottom) / 2 - height / 2;
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    return RECT{left, top, left + width, top + height};
}

HWND OpenPreview(hostdriver::THost& host, HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_PBPREVIEW);
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    return host.WaitForWindow(L"Preview 29x29 (21x21)");
}

bool Close(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

TEST(Placement, TheScreenIsTheOneAskedFor) {
    const char* screen = std::getenv("PIXELGRAM_SCREEN");
    ASSERT_NE(screen, nullptr);
    const std::string size = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                             std::to_string(GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(size, screen);
}

TEST(Placement, TheDialogOpensCentredOnTheEditorInsideTheWorkArea) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Row {
        const char* name;
        RECT editor;
    } rows[] = {
        {"editor at the top left", {0, 0, 1024, 700}},
        {"editor in the middle",
         {width / 2 - 400, height / 2 - 250, width / 2 + 400, height / 2 + 250}},
        {"editor half off the bottom right",
         {width - 500, height - 300, width + 524, height + 400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An editor of its own: no preview window was left anywhere yet.
        auto host = StartPixelgram({L"--text", L"Hello, world"});
        ASSERT_TRUE(host->Ready());
        SetWindowPos(host->MainWindow(), nullptr, row.editor.left, row.editor.top,
                     row.editor.right - row.editor.left, row.editor.bottom - row.editor.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitUntil([&] { return WindowRect(host->MainWindow()) == row.editor; }));
        HWND dialog = OpenQrDialog(*host);
        ASSERT_NE(dialog, nullptr);
        const RECT frame = WindowRect(dialog);
        const RECT work = WorkArea(host->MainWindow());
        EXPECT_EQ(frame, Expected(frame, row.editor, work));

        // The preview window opens over the dialog, inside the same work area.
        HWND preview = OpenPreview(*host, dialog);
        ASSERT_NE(preview, nullptr);
        const RECT previewFrame = WindowRect(preview);
        EXPECT_EQ(previewFrame, Expected(previewFrame, frame, work));
        ASSERT_TRUE(Close(preview));
        ASSERT_TRUE(Close(dialog));
    }
}

TEST(Placement, ThePreviewWindowOpensWhereItWasLeft) {
    auto host = StartPixelgram({L"--text", L"Hello, world"});
    ASSERT_TRUE(host->Ready());
    HWND dialog = OpenQrDialog(*host);
    ASSERT_NE(dialog, nullptr);
    HWND preview = OpenPreview(*host, dialog);
    ASSERT_NE(preview, nullptr);
    // Moved by the user and made smaller, then closed.
    const RECT left{30, 40, 630, 500};
    SetWindowPos(preview, nullptr, left.left, left.top, left.right - left.left,
                 left.bottom - left.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(preview) == left; }));
    ASSERT_TRUE(Close(preview));
    // Again in this dialog, and in the next dialog (its choices kept in the settings file).
    for (const char* opening : {"same dialog", "next dialog"}) {
        SCOPED_TRACE(opening);
        preview = OpenPreview(*host, dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(WindowRect(preview), left);
        ASSERT_TRUE(Close(preview));
        if (std::string(opening) == "same dialog") {
            ASSERT_TRUE(Close(dialog));
            dialog = OpenQrDialog(*host);
            ASSERT_NE(dialog, nullptr);
        }
    }
}

}  // namespace
