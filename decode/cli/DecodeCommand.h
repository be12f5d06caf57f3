#pragma once
// The pixelgram-decode command.
//   pixelgram-decode FILE...: for each file one line on out, its name, a tab, the number of
//     symbols read, a tab, and their payloads as lowercase hex separated by ";" (nothing after
//     the second tab when none was read).
//   pixelgram-decode --text FILE: the text of each symbol of that one picture, exactly as the
//     editor inserts it into a UTF-8 document with LF line ends: in UTF-8, one symbol per line,
//     every line ended by LF, through the same rule from bytes to text (PayloadText).
// A file that is not a picture gets a message on errors instead. Returns the exit code: 0 when
// every file was read as a picture, found or not, 2 when one was not, 1 for wrong use. File
// names are UTF-8.

#include <ostream>
#include <string>
#include <vector>

#include "PayloadText.h"

// decodeCodePage: what the platform gives the text rule for the code pages an ECI names.
int RunDecodeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors, TCodePageDecoder decodeCodePage = nullptr);
