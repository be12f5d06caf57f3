#pragma once
// Where a window opens: centred on the window it belongs to and kept inside the work area
// (the screen less the task bar) of that window's monitor, so that it opens where the user is
// looking and never with its caption or buttons off the screen.

#include <windows.h>

// The rectangle moved as little as it takes to lie inside the work area. One larger than the
// work area keeps its top-left corner (caption and system menu) inside.
RECT KeptInside(const RECT& window, const RECT& workArea);
// The rectangle, with its size, centred on the anchor's centre and then kept inside.
RECT CentredOn(const RECT& window, const RECT& anchor, const RECT& workArea);

// The work area of the monitor that holds most of the rectangle (the nearest when none does).
RECT WorkAreaAt(const RECT& rect);
// Moves the window, with its size, to be centred on the anchor inside the anchor's monitor's
// work area; a missing anchor centres it on the primary monitor's work area.
void CentreOnWindow(HWND window, HWND anchor);
