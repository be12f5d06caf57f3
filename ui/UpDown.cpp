/*
 * The number lives in position_, the up-down control and the edit's text: SetPosition writes all
 * three, while Position reads the text and updates position_ alone.
 */
#include "UpDown.h"

#include <commctrl.h>

#include <algorithm>
#include <charconv>

#include "StdCtrls.h"
#include "Utf8.h"

// min must not exceed max, or std::clamp is undefined.
TUpDown::TUpDown(TForm& form, HWND handle, TEdit& buddy, int min, int max, int position)
    : TControl(form, handle), buddy_(buddy), min_(min), max_(max), position_(position) {
    SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min), max);
    SetPosition(position);
}

int TUpDown::Position() {
    const std::string digits = AsciiText(buddy_.Text()).value_or("");
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must parse: in a range of 1 to 10, "250" gives 10, while "12x" or a number
    // too big for long long keeps the last position.
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
        position_ = static_cast<int>(std::clamp<long long>(value, min_, max_));
    }
    return position_;
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    SendMessageW(Handle(), UDM_SETPOS32, 0, position_);
    const std::string number = std::to_string(position_);
    buddy_.SetText(std::u16string(number.begin(), number.end()));
}
