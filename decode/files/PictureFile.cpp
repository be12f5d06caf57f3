#include "PictureFile.h"

#include <fstream>
#include <iterator>
#include <string>

#include "SvgPicture.h"

TGreyPicture DecodePictureBytes(std::string_view bytes) {
    auto startsWith = [bytes](std::string_view signature) {
        return bytes.substr(0, signature.size()) == signature;
    };
    if (startsWith("P5") || startsWith("P2")) return DecodePgm(bytes);
    if (startsWith("\x89PNG\r\n\x1a\n")) return DecodePng(bytes);
    if (startsWith("BM")) return DecodeBmp(bytes);
    if (startsWith("\xFF\xD8\xFF")) return DecodeJpeg(bytes);
    if (LooksLikeSvg(bytes)) return DecodeSvg(bytes);
    throw ENotAPicture(u"Not a picture (readable: PGM, PNG, BMP, JPEG, SVG)");
}

TGreyPicture ReadPictureFile(const std::filesystem::path& path) {
    // A folder opens as a stream on some systems, and only reading it fails.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw ENotAPicture(u"A folder, not a picture");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ENotAPicture(u"Cannot open the file");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw ENotAPicture(u"Cannot read the file");
    return DecodePictureBytes(bytes);
}
