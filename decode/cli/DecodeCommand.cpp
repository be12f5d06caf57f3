/*
 * Runs the command over a list of files, reading, scanning and reporting them one at a time. A
 * file's line is built whole before it is written, so a picture that fails to decode leaves no
 * partial line on out, and the loop goes on with the next file.
 */
#include "DecodeCommand.h"

#include <exception>

#include "PictureFile.h"
#include "QrReader.h"

namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Made unsigned first, as a negative char would shift to a negative index.
        const auto b = static_cast<uint8_t>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

}  // namespace

int RunDecodeCommand(const std::vector<std::string>& files, std::ostream& out,
                     std::ostream& errors) {
    if (files.empty()) {
        errors << "usage: pixelgram-decode FILE...\n";
        return 1;
    }
    int status = 0;
    for (const std::string& file : files) {
        try {
            const std::vector<TReadSymbol> symbols = ReadQRCodes(ReadPictureFile(file));
            std::string line = file + "\t" + std::to_string(symbols.size()) + "\t";
            for (size_t s = 0; s < symbols.size(); ++s) {
                if (s > 0) line += ';';
                line += Hex(symbols[s].Payload());
            }
            out << line << '\n';
        } catch (const std::exception& e) {
            errors << "pixelgram-decode: " << file << ": " << e.what() << '\n';
            // Later files that succeed do not reset this.
            status = 2;
        }
    }
    out.flush();
    return status;
}
