#pragma once
// Our UTF-16 text as the wide strings of the W functions: wchar_t is 16 bits on Windows, so it
// is the same memory.

#include <string>

inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
