#pragma once
// The system's text for an error code.

#include <windows.h>

#include <string>

// Without its closing full stop and line break; empty when the system has none.
std::u16string SystemErrorText(DWORD code);
