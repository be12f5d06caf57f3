// pixelgram-decode FILE...: the QR symbols in picture files (PGM, PNG, BMP, JPEG), one line
// per file (see DecodeCommand.h).
#include <iostream>

#include "DecodeCommand.h"

int main(int argc, char** argv) {
    return RunDecodeCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
