// PGM, binary (P5) and plain (P2), any maximum value up to 65535.
#include <algorithm>
#include <cctype>
#include <vector>

#include "PictureFile.h"

namespace {

// A cursor over the file's bytes that only moves forward. The header numbers must be taken first,
// then either more numbers or one SkipBlank and the Rest.
class TPgmReader {
public:
    explicit TPgmReader(std::string_view bytes) : bytes_(bytes) {}

    // The next number of the header or of a plain picture, skipping blanks and comments.
    int64_t Number() {
        // Loops because blanks and comment lines may alternate before a number.
        for (;;) {
            while (at_ < bytes_.size() && std::isspace(static_cast<unsigned char>(bytes_[at_])))
                ++at_;
            if (at_ < bytes_.size() && bytes_[at_] == '#') {
                while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
                continue;
            }
            break;
        }
        int64_t value = 0;
        const size_t start = at_;
        while (at_ < bytes_.size() && std::isdigit(static_cast<unsigned char>(bytes_[at_]))) {
            value = value * 10 + (bytes_[at_++] - '0');
            // Tested after each digit, so a long run of digits cannot overflow the value.
            if (value > 0xFFFFFF) throw ENotAPicture(u"A damaged PGM picture");
        }
        // No digit was found: the data ended, or something like a letter or a minus sign stands
        // here.
        if (at_ == start) throw ENotAPicture(u"A damaged PGM picture");
        return value;
    }
    // The one blank between the header and binary pixels.
    void SkipBlank() {
        // Exactly one is skipped, since a first pixel of value 10 or 32 looks like a blank itself.
        if (at_ >= bytes_.size() || !std::isspace(static_cast<unsigned char>(bytes_[at_])))
            throw ENotAPicture(u"A damaged PGM picture");
        ++at_;
    }
    std::string_view Rest() const { return bytes_.substr(at_); }

private:
    std::string_view bytes_;
    // Starts past the two signature characters.
    size_t at_ = 2;
};

}  // namespace

TGreyPicture DecodePgm(std::string_view bytes) {
    const bool plain = bytes.substr(0, 2) == "P2";
    TPgmReader reader(bytes);
    const int64_t width = reader.Number(), height = reader.Number(), maxValue = reader.Number();
    if (maxValue < 1 || maxValue > 65535) throw ENotAPicture(u"A damaged PGM picture");
    auto scaled = [maxValue](int64_t v) {
        return static_cast<uint8_t>(std::min<int64_t>(v, maxValue) * 255 / maxValue);
    };
    // Row by row, averaged down as they come beyond the read limit.
    if (!WithinDecodeLimit(width, height)) throw EPictureTooLargeToRead(width, height);
    if (plain) {
        // Every number but the last takes a digit and a blank at least.
        if (reader.Rest().size() / 2 + 1 < static_cast<size_t>(width * height))
            throw ENotAPicture(u"A PGM picture cut short");
        TGreyRows picture(width, height);
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (int64_t y = 0; y < height; ++y) {
            for (uint8_t& p : row) p = scaled(reader.Number());
            picture.AddGrey(row.data());
        }
        return picture.Finish();
    }
    reader.SkipBlank();
    const std::string_view data = reader.Rest();
    const size_t sampleBytes = maxValue > 255 ? 2 : 1;
    if (data.size() / sampleBytes / static_cast<size_t>(std::max<int64_t>(width, 1)) <
        static_cast<size_t>(height))
        throw ENotAPicture(u"A PGM picture cut short");
    TGreyRows picture(width, height);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int64_t y = 0, i = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x, ++i) {
            const auto at = static_cast<size_t>(i) * sampleBytes;
            const auto high = static_cast<uint8_t>(data[at]);
            row[static_cast<size_t>(x)] =
                scaled(sampleBytes == 2 ? high * 256 + static_cast<uint8_t>(data[at + 1]) : high);
        }
        picture.AddGrey(row.data());
    }
    return picture.Finish();
}
