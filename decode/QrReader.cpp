#include "QrReader.h"

#include <algorithm>
#include <exception>
#include <new>

#include "ZbarQrScan.h"

namespace {

// Light pixels added around a copy, so that a symbol without a quiet zone at the edge of the
// picture still has one.
constexpr int32_t kBorder = 8;
// Pictures up to this many pixels on their longer side also get an enlarged copy: symbols of
// one or two pixels per module are too fine for the finder otherwise.
constexpr int32_t kSmallSide = 640;
constexpr int32_t kEnlargement = 3;

struct TScanResult {
    std::vector<TReadSymbol> Symbols;
    bool Failed = false;
};

void OnSymbolFound(void* context, const pixelgram_qr_symbol* found) noexcept {
    auto* result = static_cast<TScanResult*>(context);
    try {
        TReadSymbol symbol;
        for (size_t i = 0; i < found->segment_count; ++i) {
            const pixelgram_qr_segment& s = found->segments[i];
            symbol.Segments.push_back(
                {s.eci, std::string(reinterpret_cast<const char*>(s.data), s.length)});
        }
        for (int c = 0; c < 4; ++c) symbol.Corners[c] = {found->corner_x[c], found->corner_y[c]};
        symbol.Version = found->version;
        symbol.ErrorCorrectionLevel = found->ecc_level;
        symbol.PartNumber = found->part_number;
        symbol.PartCount = found->part_count;
        result->Symbols.push_back(std::move(symbol));
    } catch (const std::exception&) {
        result->Failed = true;
    }
}

// Running out of memory raises EOutOfMemoryReading with the size of the picture read, which
// is the caller's: a working copy's size would mean nothing to the user.
std::vector<TReadSymbol> Scan(const TGreyPicture& picture, const TGreyPicture& original) {
    TScanResult result;
    const int status =
        pixelgram_qr_scan(picture.Pixels.data(), static_cast<unsigned>(picture.Width),
                          static_cast<unsigned>(picture.Height), OnSymbolFound, &result);
    if (status < 0 || result.Failed) throw EOutOfMemoryReading(original.Width, original.Height);
    return std::move(result.Symbols);
}

// A copy scaled by a whole factor (nearest neighbour), framed by a light border, and
// inverted when asked.
TGreyPicture Framed(const TGreyPicture& picture, int32_t scale, bool inverted) {
    const int64_t width = int64_t{picture.Width} * scale + 2 * kBorder;
    const int64_t height = int64_t{picture.Height} * scale + 2 * kBorder;
    TGreyPicture copy;
    try {
        copy.Pixels.assign(static_cast<size_t>(width * height), 255);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(picture.Width, picture.Height);
    }
    copy.Width = static_cast<int32_t>(width);
    copy.Height = static_cast<int32_t>(height);
    const uint8_t flip = inverted ? 0xFF : 0x00;
    for (int32_t y = 0; y < copy.Height - 2 * kBorder; ++y) {
        uint8_t* row = copy.Pixels.data() + static_cast<size_t>(y + kBorder) * copy.Width + kBorder;
        const uint8_t* source =
            picture.Pixels.data() + static_cast<size_t>(y / scale) * picture.Width;
        for (int32_t x = 0; x < copy.Width - 2 * kBorder; ++x) {
            row[x] = static_cast<uint8_t>(source[x / scale] ^ flip);
        }
    }
    return copy;
}

void MapBack(std::vector<TReadSymbol>& symbols, int32_t scale) {
    for (TReadSymbol& symbol : symbols) {
        for (TPicturePoint& p : symbol.Corners) {
            p.X = (p.X - kBorder) / scale;
            p.Y = (p.Y - kBorder) / scale;
        }
    }
}

// Where a symbol sits: its highest and lowest corner and its leftmost one.
struct TPlace {
    int32_t Top, Bottom, Left;
    int32_t Line = 0;
    size_t Index;
};

// A stable insertion sort: a picture holds a handful of symbols.
template <class TBefore>
void SortPlaces(std::vector<TPlace>& places, TBefore before) {
    for (size_t i = 1; i < places.size(); ++i)
        for (size_t j = i; j > 0 && before(places[j], places[j - 1]); --j)
            std::swap(places[j], places[j - 1]);
}

// Top to bottom; symbols whose top lies above the middle of the first one of a line are on
// that line, and a line reads left to right.
void PutInReadingOrder(std::vector<TReadSymbol>& symbols) {
    std::vector<TPlace> places;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const auto& c = symbols[i].Corners;
        places.push_back({std::min(std::min(c[0].Y, c[1].Y), std::min(c[2].Y, c[3].Y)),
                          std::max(std::max(c[0].Y, c[1].Y), std::max(c[2].Y, c[3].Y)),
                          std::min(std::min(c[0].X, c[1].X), std::min(c[2].X, c[3].X)), 0, i});
    }
    SortPlaces(places, [](const TPlace& a, const TPlace& b) { return a.Top < b.Top; });
    int32_t middle = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const bool newLine = i == 0 || places[i].Top > middle;
        places[i].Line = i == 0 ? 0 : places[i - 1].Line + (newLine ? 1 : 0);
        if (newLine) middle = places[i].Top + (places[i].Bottom - places[i].Top) / 2;
    }
    SortPlaces(places, [](const TPlace& a, const TPlace& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Left < b.Left;
    });
    std::vector<TReadSymbol> ordered;
    ordered.reserve(symbols.size());
    for (const TPlace& p : places) ordered.push_back(std::move(symbols[p.Index]));
    symbols = std::move(ordered);
}

}  // namespace

std::string TReadSymbol::Payload() const {
    std::string bytes;
    for (const TPayloadSegment& s : Segments) bytes += s.Bytes;
    return bytes;
}

std::vector<TReadSymbol> ReadQRCodes(const TGreyPicture& picture) {
    if (picture.Width < 0 || picture.Height < 0 ||
        picture.Pixels.size() !=
            static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height)) {
        throw EInvalidOperation(u"The picture's size does not match its pixels");
    }
    if (picture.Width == 0 || picture.Height == 0) return {};
    if (picture.Width > kMaxReadSide || picture.Height > kMaxReadSide ||
        int64_t{picture.Width} * picture.Height > kMaxReadPixels) {
        throw EPictureTooLargeToRead(picture.Width, picture.Height);
    }

    std::vector<TReadSymbol> symbols = Scan(picture, picture);
    // Each retry only when everything before it found nothing: most pictures are read by the
    // first pass, and a picture without a symbol costs at most the passes below.
    constexpr std::pair<int32_t, bool> kRetries[] = {
        {1, false}, {1, true}, {kEnlargement, false}, {kEnlargement, true}};
    for (const auto& [scale, inverted] : kRetries) {
        if (!symbols.empty()) break;
        if (scale > 1 && std::max(picture.Width, picture.Height) > kSmallSide) break;
        symbols = Scan(Framed(picture, scale, inverted), picture);
        MapBack(symbols, scale);
    }
    PutInReadingOrder(symbols);
    return symbols;
}
