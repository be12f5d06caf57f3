#pragma once
// The pixelgram-decode command: for each file one line on out, its name, a tab, the number of
// symbols read, a tab, and their payloads as lowercase hex separated by ";" (nothing after the
// second tab when none was read). A file that is not a picture gets a message on errors
// instead. Returns the exit code: 0 when every file was read as a picture, found or not, 2
// when one was not, 1 for wrong use.

#include <ostream>
#include <string>
#include <vector>

int RunDecodeCommand(const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& errors);
