/*
 * Works out a window's place as plain rectangles, then moves it. CentreOnWindow picks the anchor's
 * rectangle or a fallback, WorkAreaAt finds the work area for it, and CentredOn passes the centred
 * rectangle through KeptInside, which has the last word.
 */
#include "WindowPlacement.h"

#include <algorithm>

RECT KeptInside(const RECT& window, const RECT& workArea) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // The outer max wins when the window is too wide: a width of 1200 in a work area from 0 to
    // 1000 gives -200 from min, then a left edge of 0.
    const LONG left = std::max(workArea.left, std::min(window.left, workArea.right - width));
    const LONG top = std::max(workArea.top, std::min(window.top, workArea.bottom - height));
    return RECT{left, top, left + width, top + height};
}

RECT CentredOn(const RECT& window, const RECT& anchor, const RECT& workArea) {
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // In 64 bits: the sum of two far-out coordinates passes the 32-bit range.
    const auto middle = [](LONG a, LONG b) {
        return static_cast<LONG>((static_cast<long long>(a) + b) / 2);
    };
    const LONG left = middle(anchor.left, anchor.right) - width / 2;
    const LONG top = middle(anchor.top, anchor.bottom) - height / 2;
    return KeptInside(RECT{left, top, left + width, top + height}, workArea);
}

RECT WorkAreaAt(const RECT& rect) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return monitor.rcWork;
    }
    // The full screen size stays in force if the next query fails too.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

void CentreOnWindow(HWND window, HWND anchor) {
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT around{};
    // A minimised window's rectangle lies off the screen, so it cannot serve as an anchor.
    if (anchor == nullptr || !IsWindow(anchor) || IsIconic(anchor) ||
        !GetWindowRect(anchor, &around)) {
        POINT origin{0, 0};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor);
        around = monitor.rcWork;
    }
    const RECT placed = CentredOn(frame, around, WorkAreaAt(around));
    // SWP_NOSIZE makes the system ignore the zero width and height.
    SetWindowPos(window, nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
