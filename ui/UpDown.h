#pragma once
// An up-down (spin) control bound to an edit: its arrows step the number in the edit within
// a range. The position is read from the edit: a number there, clamped to the range, becomes
// the position; anything else leaves the last position in force.

#include "Controls.h"

class TEdit;

class TUpDown : public TControl {
public:
    TUpDown(TForm& form, HWND handle, TEdit& buddy, int min, int max, int position);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position();
    void SetPosition(int position);

private:
    TEdit& buddy_;
    int min_, max_, position_;
};
