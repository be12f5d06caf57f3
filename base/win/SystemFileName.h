#pragma once
// The form of a file name that the system's file calls take at any length.

#include <string>

// Names of MAX_PATH (260) characters or more as the system's long form: the full name after
// "\\?\" ("\\?\UNC\" for a network share), which the calls take up to 32,767 characters long.
// Since that form is used as it is, it is made from the full name as the system would make
// it, trailing dots and spaces gone. Shorter names, and names already in that form, as given.
std::u16string SystemFileName(const std::u16string& name);
