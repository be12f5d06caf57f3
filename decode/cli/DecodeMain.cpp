// pixelgram-decode: the QR symbols in picture files (see DecodeCommand.h). The arguments are
// the system's bytes, UTF-8 on the systems this builds for.
#include <iostream>

#include "DecodeCommand.h"

int main(int argc, char** argv) {
    return RunDecodeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
