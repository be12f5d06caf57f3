#pragma once
// Writing files on Windows so that a failure never damages what the user already has.

#include <windows.h>

#include <functional>
#include <string>

// Writes the file under a temporary name beside the target and moves it onto the target only
// when write succeeded. write gets the temporary name (an empty file reserved for it) and
// returns false with the last error set when it failed. Returns ERROR_SUCCESS, or the error
// that stopped the save; the temporary file is removed then and the target is untouched.
DWORD WriteFileInPlace(const std::u16string& target,
                       const std::function<bool(const std::wstring& temporary)>& write);

// The system's text for an error code, without the trailing line break.
std::u16string SystemErrorText(DWORD error);
