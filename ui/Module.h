#pragma once
// The module (DLL or program) that this copy of the component layer is linked into: forms
// find their dialog resources there unless they are given another module.

#include <windows.h>

HINSTANCE ThisModule() noexcept;
