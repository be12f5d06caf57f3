#include "DecodeCommand.h"

#include <exception>
#include <filesystem>

#include "PictureFile.h"
#include "QrReader.h"
#include "TextLines.h"
#include "Utf8.h"

namespace {

constexpr char kUsage[] =
    "usage: pixelgram-decode FILE...\n"
    "       pixelgram-decode --text FILE\n";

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

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The symbols of the file; a message on errors and no value when it is not a picture.
std::optional<std::vector<TReadSymbol>> ReadFile(const std::string& file, std::ostream& errors) {
    try {
        return ReadQRCodes(ReadPictureFile(PathOf(file)));
    } catch (const std::exception& e) {  // our own in UTF-8, the C++ library's in ASCII
        errors << "pixelgram-decode: " << file << ": " << e.what() << '\n';
    }
    return std::nullopt;
}

int PrintTexts(const std::string& file, std::ostream& out, std::ostream& errors,
               TCodePageDecoder decodeCodePage) {
    const auto symbols = ReadFile(file, errors);
    if (!symbols) return 2;
    std::vector<std::u16string> texts;
    for (const TReadSymbol& symbol : *symbols)
        texts.push_back(PayloadText(symbol.Segments, decodeCodePage));
    if (!texts.empty()) out << Utf16ToUtf8(JoinedLines(texts, u"\n", true)) << '\n';
    out.flush();
    return 0;
}

}  // namespace

int RunDecodeCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors, TCodePageDecoder decodeCodePage) {
    if (!arguments.empty() && arguments[0] == "--text") {
        if (arguments.size() != 2) {
            errors << kUsage;
            return 1;
        }
        return PrintTexts(arguments[1], out, errors, decodeCodePage);
    }
    if (arguments.empty()) {
        errors << kUsage;
        return 1;
    }
    int status = 0;
    for (const std::string& file : arguments) {
        const auto symbols = ReadFile(file, errors);
        if (!symbols) {
            status = 2;
            continue;
        }
        std::string line = file + "\t" + std::to_string(symbols->size()) + "\t";
        for (size_t s = 0; s < symbols->size(); ++s) {
            if (s > 0) line += ';';
            line += Hex((*symbols)[s].Payload());
        }
        out << line << '\n';
    }
    out.flush();
    return status;
}
