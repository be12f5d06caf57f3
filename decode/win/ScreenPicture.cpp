// What every monitor shows: the whole virtual desktop, copied from the screen's device context.
#include <string>

#include "GdiPictures.h"
#include "PictureSources.h"
#include "WinGuards.h"

TFoundPicture ScreenPicture() {
    // The origin is the primary monitor's top left corner, so x and y are negative when another
    // monitor lies to its left or above it.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN),
              height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int monitors = GetSystemMetrics(SM_CMONITORS);
    const TScreenDC screen;
    if (!screen.Handle()) throw EPictureSourceError(u"The screen cannot be read");
    auto number = [](int value) {
        std::u16string digits;
        // Digits come out last first, so each is put in front; testing after the step makes 0 give
        // "0".
        do digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        while ((value /= 10) > 0);
        return digits;
    };
    const std::u16string where = monitors > 1 ? u"the screens of " + number(monitors) + u" monitors"
                                              : std::u16string(u"the screen");
    // Reads for example "the screens of 2 monitors (3840 x 1080 pixels)".
    return {where + u" (" + number(width) + u" x " + number(height) + u" pixels)",
            GreyOfDeviceArea(screen.Handle(), x, y, width, height)};
}
