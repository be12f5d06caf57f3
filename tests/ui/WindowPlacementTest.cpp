#include <gtest/gtest.h>

#include <ostream>

#include "WindowPlacement.h"

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

RECT Sized(LONG left, LONG top, LONG width, LONG height) {
    return RECT{left, top, left + width, top + height};
}

struct TPlacementCase {
    const char* Name;
    RECT Window, Anchor, WorkArea;
    RECT Expected;
};

TEST(WindowPlacement, CentredOnTheAnchorInsideTheWorkArea) {
    // The QR dialog's frame at 96 dpi (556 x 387) and at 192 dpi (1106 x 745), about.
    const TPlacementCase cases[] = {
        // A 1024 x 700 editor at the left of a 2560 x 1440 screen (task bar 40 high): the
        // dialog opens over the editor, not in the middle of the screen.
        {"wide screen", Sized(0, 0, 556, 387), Sized(0, 0, 1024, 700), Sized(0, 0, 2560, 1400),
         Sized(234, 157, 556, 387)},
        // The editor in the bottom-right corner: the dialog moves in until it is whole.
        {"editor near the corner", Sized(0, 0, 556, 387), Sized(2200, 1100, 1024, 700),
         Sized(0, 0, 2560, 1400), Sized(2004, 1013, 556, 387)},
        // The editor half off the left and top edges.
        {"editor off the top left", Sized(0, 0, 556, 387), Sized(-900, -600, 1024, 700),
         Sized(0, 0, 2560, 1400), Sized(0, 0, 556, 387)},
        // 192 dpi on 1280 x 1024: the dialog covers most of the screen and stays on it.
        {"192 dpi", Sized(0, 0, 1106, 745), Sized(300, 400, 980, 624), Sized(0, 0, 1280, 1024),
         Sized(174, 279, 1106, 745)},
        // A second monitor to the right: its work area, not the primary one's.
        {"second monitor", Sized(0, 0, 556, 387), Sized(1980, 100, 800, 600),
         Sized(1920, 0, 1280, 1024), Sized(2102, 207, 556, 387)},
        // Larger than the work area: its caption stays inside.
        {"larger than the screen", Sized(0, 0, 1400, 1100), Sized(0, 0, 1280, 1024),
         Sized(0, 0, 1280, 1024), Sized(0, 0, 1400, 1100)},
    };
    for (const TPlacementCase& t : cases) {
        SCOPED_TRACE(t.Name);
        EXPECT_EQ(CentredOn(t.Window, t.Anchor, t.WorkArea), t.Expected);
    }
}

TEST(WindowPlacement, KeptInsideMovesOnlyAsFarAsNeeded) {
    const RECT work = Sized(0, 0, 1280, 984);
    EXPECT_EQ(KeptInside(Sized(10, 20, 300, 200), work), Sized(10, 20, 300, 200));
    EXPECT_EQ(KeptInside(Sized(1200, 900, 300, 200), work), Sized(980, 784, 300, 200));
    EXPECT_EQ(KeptInside(Sized(-50, -70, 300, 200), work), Sized(0, 0, 300, 200));
}

TEST(WindowPlacement, AWindowIsCentredOnItsAnchorOnThisScreen) {
    const RECT work = WorkAreaAt(Sized(0, 0, 10, 10));
    ASSERT_GT(work.right - work.left, 400);
    HWND anchor = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, work.left + 20, work.top + 30, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(window, nullptr);
    CentreOnWindow(window, anchor);
    RECT placed{};
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed, Sized(work.left + 120, work.top + 130, 200, 100));
    DestroyWindow(window);
    DestroyWindow(anchor);
}

}  // namespace
