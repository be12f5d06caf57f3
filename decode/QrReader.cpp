#include "QrReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

#include "FinderCandidates.h"
#include "PictureCopies.h"
#include "ZbarQrScan.h"

namespace {

// Light pixels added around a copy, so that a symbol without a quiet zone at the edge of the
// picture still has one.
constexpr int32_t kBorder = 8;
// Pictures up to this many pixels on their longer side get the whole-picture retries (a
// bordered, an inverted and an enlarged copy) when nothing was read.
constexpr int32_t kSmallSide = 640;
constexpr int32_t kEnlargement = 3;
// The local threshold: the window's half side, and how far below the mean a pixel is dark.
constexpr int32_t kThresholdRadius = 15;
constexpr int32_t kThresholdOffset = 4;
// The local threshold of an enlarged copy: a narrow window, a small step.
constexpr int32_t kSharpeningRadius = 8;
constexpr int32_t kSharpeningOffset = 2;
// Modules smaller than this many pixels get a fourfold enlargement as well.
constexpr double kTinyModule = 2;
// An area around a lone finder pattern this many modules each way holds its symbol up to
// version 6.
constexpr double kFinderReach = 40;
// How many of the nearest similar finders are tried as the other corners of a symbol.
constexpr size_t kNearestPartners = 24;
// At most this many finder patterns per picture are looked at.
constexpr size_t kMostFinders = 200;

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
        symbol.GroupParity = found->group_parity;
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

// How a working copy's pixels lie on the picture's: picture = (copy - Border) / Scale + Origin.
struct TCopyPlace {
    double Scale = 1;
    int32_t Border = 0;
    int32_t X = 0, Y = 0;
};

void MapBack(std::vector<TReadSymbol>& symbols, const TCopyPlace& place) {
    for (TReadSymbol& symbol : symbols) {
        for (TPicturePoint& p : symbol.Corners) {
            p.X = static_cast<int32_t>(std::lround((p.X - place.Border) / place.Scale)) + place.X;
            p.Y = static_cast<int32_t>(std::lround((p.Y - place.Border) / place.Scale)) + place.Y;
        }
    }
}

struct TBox {
    int32_t Left, Top, Right, Bottom;
    bool Holds(int32_t x, int32_t y) const {
        return x >= Left && x <= Right && y >= Top && y <= Bottom;
    }
};
TBox BoxOf(const TReadSymbol& symbol) {
    TBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TPicturePoint& p : symbol.Corners) {
        box.Left = std::min(box.Left, p.X);
        box.Top = std::min(box.Top, p.Y);
        box.Right = std::max(box.Right, p.X);
        box.Bottom = std::max(box.Bottom, p.Y);
    }
    return box;
}

// The symbols read so far, each symbol once: a later pass that reads the same payload where
// an earlier one did brings nothing new.
class TFoundSymbols {
public:
    void Add(std::vector<TReadSymbol> symbols) {
        for (TReadSymbol& symbol : symbols) {
            const TBox box = BoxOf(symbol);
            const int32_t cx = box.Left + (box.Right - box.Left) / 2,
                          cy = box.Top + (box.Bottom - box.Top) / 2;
            const bool known = std::any_of(All.begin(), All.end(), [&](const TReadSymbol& s) {
                const TBox other = BoxOf(s);
                return (other.Holds(cx, cy) ||
                        box.Holds(other.Left + (other.Right - other.Left) / 2,
                                  other.Top + (other.Bottom - other.Top) / 2)) &&
                       s.Segments.size() == symbol.Segments.size() &&
                       s.Payload() == symbol.Payload();
            });
            // A part of a group that an earlier pass read whole (it stands at the first part's
            // place only) is in it already.
            const bool inGroup = symbol.PartCount > 0 &&
                                 std::any_of(All.begin(), All.end(), [&](const TReadSymbol& s) {
                                     return s.PartCount == 0 && s.GroupParity == symbol.GroupParity;
                                 });
            if (!known && !inGroup) All.push_back(std::move(symbol));
        }
    }
    // Whether a point lies on a symbol already read (with a module's slack).
    bool Covers(int32_t x, int32_t y, int32_t slack) const {
        return std::any_of(All.begin(), All.end(), [&](const TReadSymbol& s) {
            const TBox b = BoxOf(s);
            return TBox{b.Left - slack, b.Top - slack, b.Right + slack, b.Bottom + slack}.Holds(x,
                                                                                                y);
        });
    }
    std::vector<TReadSymbol> All;
};

// The areas worth the costly passes: around each finder pattern not on a symbol already
// read, overlapping areas joined, each with whether its symbol is light on dark and the
// smallest module size seen in it.
struct TCandidateArea {
    TPictureArea Area;
    bool LightOnDark = false;
    double Module = 0;
};
// Whether three finder patterns can be the corners of one symbol: b and c as far from a
// (between a version 1 and a version 40 symbol apart) and at a right angle seen from it, all
// of about the same module size.
bool CornersOfOneSymbol(const TFinderCandidate& a, const TFinderCandidate& b,
                        const TFinderCandidate& c) {
    const double abx = b.X - a.X, aby = b.Y - a.Y, acx = c.X - a.X, acy = c.Y - a.Y;
    const double ab = std::hypot(abx, aby), ac = std::hypot(acx, acy);
    if (ab == 0 || ac == 0 || std::abs(ab - ac) > 0.2 * std::max(ab, ac)) return false;
    if (std::abs(abx * acx + aby * acy) > 0.25 * ab * ac) return false;  // within ~15 degrees
    const double module = (a.Module + b.Module + c.Module) / 3;
    return ab >= 10 * module && ab <= 190 * module;
}

// Adds an area to areas that do not overlap, joined with every area of the same polarity that
// it overlaps (and those the joined one then overlaps), so the list stays short however many
// finder triples point into the same place.
void AddArea(std::vector<TCandidateArea>& areas, TCandidateArea added) {
    auto overlap = [](const TPictureArea& a, const TPictureArea& b) {
        return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height &&
               b.Y < a.Y + a.Height;
    };
    for (size_t i = 0; i < areas.size();) {
        if (areas[i].LightOnDark != added.LightOnDark || !overlap(areas[i].Area, added.Area)) {
            ++i;
            continue;
        }
        TPictureArea& a = added.Area;
        const TPictureArea& b = areas[i].Area;
        const int32_t right = std::max(a.X + a.Width, b.X + b.Width),
                      bottom = std::max(a.Y + a.Height, b.Y + b.Height);
        a.X = std::min(a.X, b.X);
        a.Y = std::min(a.Y, b.Y);
        a.Width = right - a.X;
        a.Height = bottom - a.Y;
        added.Module = std::min(added.Module, areas[i].Module);
        areas.erase(areas.begin() + static_cast<ptrdiff_t>(i));
        i = 0;  // the grown area may now overlap one it was clear of
    }
    areas.push_back(added);
}

std::vector<TCandidateArea> CandidateAreas(const TGreyPicture& picture,
                                           const TFoundSymbols& found) {
    std::vector<TFinderCandidate> finders;
    for (const TFinderCandidate& c :
         FindFinderCandidates(picture, kThresholdRadius, kThresholdOffset)) {
        // A finder's centre is three modules high: seen on a single row it is most often a
        // pattern in text.
        if (c.Rows < 2 || c.Rows < c.Module) continue;
        if (!found.Covers(c.X, c.Y, static_cast<int32_t>(std::ceil(c.Module))))
            finders.push_back(c);
    }
    // A texture of repeating patterns shows finders everywhere: the clearest are kept, so that
    // the search and the passes over their areas stay bounded whatever the picture.
    if (finders.size() > kMostFinders) {
        std::stable_sort(
            finders.begin(), finders.end(),
            [](const TFinderCandidate& a, const TFinderCandidate& b) { return a.Rows > b.Rows; });
        finders.resize(kMostFinders);
    }
    std::vector<TCandidateArea> areas;
    auto similar = [](const TFinderCandidate& a, const TFinderCandidate& b) {
        return a.LightOnDark == b.LightOnDark && a.Module < 1.6 * b.Module &&
               b.Module < 1.6 * a.Module && std::abs(a.X - b.X) <= 200 * a.Module &&
               std::abs(a.Y - b.Y) <= 200 * a.Module;
    };
    std::vector<size_t> near;
    std::vector<bool> inTriple(finders.size(), false);
    for (size_t i = 0; i < finders.size(); ++i) {
        const TFinderCandidate& a = finders[i];
        near.clear();
        for (size_t j = 0; j < finders.size(); ++j)
            if (j != i && similar(a, finders[j])) near.push_back(j);
        // A symbol's other corners are among the finders nearest to this one; a picture of
        // repeating patterns holds hundreds of candidates, whose every triple would be tried.
        if (near.size() > kNearestPartners) {
            auto distance = [&](size_t j) {
                const int64_t dx = finders[j].X - a.X, dy = finders[j].Y - a.Y;
                return dx * dx + dy * dy;
            };
            std::nth_element(near.begin(), near.begin() + kNearestPartners, near.end(),
                             [&](size_t x, size_t y) { return distance(x) < distance(y); });
            near.resize(kNearestPartners);
        }
        for (size_t j = 0; j < near.size(); ++j)
            for (size_t k = j + 1; k < near.size(); ++k) {
                const TFinderCandidate &b = finders[near[j]], &c = finders[near[k]];
                if (!CornersOfOneSymbol(a, b, c)) continue;
                // The three centres and the fourth corner they imply, with the finders' own
                // half width and a quiet zone around them.
                const int32_t dx = b.X + c.X - a.X, dy = b.Y + c.Y - a.Y;
                const int32_t margin = static_cast<int32_t>(std::ceil(9 * a.Module)) + kBorder;
                const int32_t left = std::max(0, std::min({a.X, b.X, c.X, dx}) - margin);
                const int32_t top = std::max(0, std::min({a.Y, b.Y, c.Y, dy}) - margin);
                const int32_t right =
                    std::min(picture.Width, std::max({a.X, b.X, c.X, dx}) + margin + 1);
                const int32_t bottom =
                    std::min(picture.Height, std::max({a.Y, b.Y, c.Y, dy}) + margin + 1);
                if (right <= left || bottom <= top) continue;
                AddArea(areas, {{left, top, right - left, bottom - top},
                                a.LightOnDark,
                                std::min({a.Module, b.Module, c.Module})});
                inTriple[i] = inTriple[near[j]] = inTriple[near[k]] = true;
            }
    }
    // A finder seen clearly whose partners were missed (small modules, smoothed edges): the
    // area its symbol can cover up to a middling version, whichever corner it is.
    for (size_t i = 0; i < finders.size(); ++i) {
        const TFinderCandidate& c = finders[i];
        if (inTriple[i] || c.Rows < std::max(3.0, 2 * c.Module)) continue;
        const auto reach = static_cast<int32_t>(std::ceil(kFinderReach * c.Module)) + kBorder;
        const int32_t left = std::max(0, c.X - reach), top = std::max(0, c.Y - reach);
        AddArea(areas, {{left, top, std::min(picture.Width, c.X + reach + 1) - left,
                         std::min(picture.Height, c.Y + reach + 1) - top},
                        c.LightOnDark,
                        c.Module});
    }
    return areas;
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

// The passes, each adding what it reads to what the passes before it read.
std::vector<TReadSymbol> ReadInPasses(const TGreyPicture& picture) {
    TFoundSymbols found;
    auto scan = [&](const TGreyPicture& copy, const TCopyPlace& place) {
        std::vector<TReadSymbol> symbols = Scan(copy, picture);
        MapBack(symbols, place);
        found.Add(std::move(symbols));
    };
    // The picture as it is: most pictures are read here.
    scan(picture, {});

    // Around finder patterns not on a symbol read: a local threshold (colours, low contrast,
    // uneven light), then a smoothly enlarged copy sharpened by a narrow local threshold
    // (scaled, anti-aliased and blurred symbols, modules of one or two pixels).
    for (const TCandidateArea& c : CandidateAreas(picture, found)) {
        const TGreyPicture crop = Cropped(picture, c.Area);
        const TGreyPicture upright = c.LightOnDark ? Framed(crop, 1, true, 0) : crop;
        const int32_t radius = std::max(kThresholdRadius, static_cast<int32_t>(4 * c.Module));
        const size_t before = found.All.size();
        scan(Framed(LocalThreshold(upright, radius, kThresholdOffset), 1, false, kBorder),
             {1, kBorder, c.Area.X, c.Area.Y});
        if (found.All.size() > before) continue;
        // A narrow window sharpens: blurred modules come apart again. Modules of a pixel or
        // so need twice that enlargement before their edges show.
        const TGreyPicture doubled = Doubled(upright);
        scan(Framed(LocalThreshold(doubled, kSharpeningRadius, kSharpeningOffset), 1, false,
                    kBorder),
             {2, kBorder, c.Area.X, c.Area.Y});
        if (found.All.size() > before || c.Module >= kTinyModule) continue;
        scan(Framed(LocalThreshold(Doubled(doubled), kSharpeningRadius, kSharpeningOffset), 1,
                    false, kBorder),
             {4, kBorder, c.Area.X, c.Area.Y});
    }

    // Whole-picture retries of a small picture while nothing at all was read. A large one
    // gets none: each would cost a full pass, and the areas above already read its light
    // symbols on dark and those without a quiet zone.
    if (std::max(picture.Width, picture.Height) <= kSmallSide) {
        constexpr std::pair<int32_t, bool> kRetries[] = {
            {1, false}, {1, true}, {kEnlargement, false}, {kEnlargement, true}};
        for (const auto& [scale, inverted] : kRetries) {
            if (!found.All.empty()) break;
            scan(Framed(picture, scale, inverted, kBorder),
                 {static_cast<double>(scale), kBorder, 0, 0});
        }
    }
    PutInReadingOrder(found.All);
    return std::move(found.All);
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
    try {
        if (WithinReadLimit(picture.Width, picture.Height)) return ReadInPasses(picture);
        // Read at the scale that brings it within the limit, corners back on the picture.
        const int32_t factor = ReductionForReading(picture.Width, picture.Height);
        std::vector<TReadSymbol> symbols = ReadInPasses(Reduced(picture, factor));
        MapBack(symbols, {1.0 / factor, 0, 0, 0});
        return symbols;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemoryReading(picture.Width, picture.Height);
    }
}
