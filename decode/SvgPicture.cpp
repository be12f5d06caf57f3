#include "SvgPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DecodeErrors.h"

// Written to stay small (it is in the DLL): plain loops instead of the library's algorithms,
// a fixed set of attributes, and every message built in one place.

namespace {

// The longest side a picture is drawn at: enough for every module of a version-40 symbol to
// take 22 pixels, and a bound on the work for any file.
constexpr double kLongestSide = 4096;
// The shortest longer side: small drawings are enlarged by a whole factor to reach it.
constexpr double kShortestSide = 600;

[[noreturn]] [[gnu::noinline]] void Refuse(const char16_t* what) { throw ENotAPicture(what); }
[[noreturn]] [[gnu::noinline]] void Damaged() { Refuse(u"A damaged SVG file"); }
[[noreturn]] [[gnu::noinline]] void RefuseElement(std::string_view name) {
    std::u16string text = u"An SVG picture with <";
    for (char c : name.substr(0, 40)) text += static_cast<char16_t>(static_cast<uint8_t>(c));
    text += u">: only rectangles and paths of horizontal and vertical lines are read";
    throw ENotAPicture(text);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.' || static_cast<uint8_t>(c) >= 0x80;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Numbers as SVG writes them, separated by spaces or commas: sign, digits, a fraction, an
// exponent; no locale.
class TNumbers {
public:
    explicit TNumbers(std::string_view text) : text_(text) {}

    char Peek() {
        while (at_ < text_.size() && (IsSpace(text_[at_]) || text_[at_] == ',')) ++at_;
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    bool AtEnd() { return Peek() == '\0' && at_ >= text_.size(); }
    void Skip() { ++at_; }
    bool AtNumber() {
        const char c = Peek();
        return IsDigit(c) || c == '-' || c == '+' || c == '.';
    }
    double Number() {
        Peek();
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
            negative = text_[at_++] == '-';
        double value = 0, unit = 1;
        bool digits = false, fraction = false;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '.' && !fraction) {
                fraction = true;
            } else if (IsDigit(c)) {
                if (fraction) unit /= 10;
                value = fraction ? value + (c - '0') * unit : value * 10 + (c - '0');
                digits = true;
            } else {
                break;
            }
        }
        if (!digits) Damaged();
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            bool smaller = false;
            if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
                smaller = text_[at_++] == '-';
            if (at_ >= text_.size() || !IsDigit(text_[at_])) Damaged();
            int exponent = 0;
            while (at_ < text_.size() && IsDigit(text_[at_]))
                exponent = std::min(exponent * 10 + (text_[at_++] - '0'), 400);
            for (int i = 0; i < exponent && std::isfinite(value); ++i)
                value = smaller ? value / 10 : value * 10;
        }
        if (!std::isfinite(value)) Damaged();
        return negative ? -value : value;
    }
    std::string_view Rest() const { return text_.substr(at_); }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// A length in user units or pixels, or a percentage of the reference (the frame's width or
// height).
double LengthOf(std::string_view text, double reference) {
    if (text.data() == nullptr) return 0;
    TNumbers numbers(text);
    const double value = numbers.Number();
    const std::string_view unit = Trimmed(numbers.Rest());
    if (unit == "%") return value * reference / 100;
    if (!unit.empty() && unit != "px")
        Refuse(u"An SVG picture sized in other units than pixels: only pixels are read");
    return value;
}

// x' = ScaleX * x + MoveX, and the same for y: the transforms that keep lines upright.
struct TTransform {
    double ScaleX = 1, ScaleY = 1, MoveX = 0, MoveY = 0;
};

// outer applied after inner.
TTransform Combined(const TTransform& outer, const TTransform& inner) {
    return {outer.ScaleX * inner.ScaleX, outer.ScaleY * inner.ScaleY,
            outer.ScaleX * inner.MoveX + outer.MoveX, outer.ScaleY * inner.MoveY + outer.MoveY};
}

TTransform ParseTransform(std::string_view text, TTransform result) {
    while (!Trimmed(text).empty()) {
        const size_t open = text.find('('), close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            Damaged();
        std::string_view name = Trimmed(text.substr(0, open));
        while (!name.empty() && name.front() == ',') name = Trimmed(name.substr(1));
        TNumbers numbers(text.substr(open + 1, close - open - 1));
        double values[6] = {};
        size_t count = 0;
        while (!numbers.AtEnd()) {
            if (count == 6) Damaged();
            values[count++] = numbers.Number();
        }
        TTransform step;
        if (name == "translate" && (count == 1 || count == 2)) {
            step.MoveX = values[0];
            step.MoveY = values[1];
        } else if (name == "scale" && (count == 1 || count == 2)) {
            step.ScaleX = values[0];
            step.ScaleY = count == 2 ? values[1] : values[0];
        } else if (name == "matrix" && count == 6 && values[1] == 0 && values[2] == 0) {
            step = {values[0], values[3], values[4], values[5]};
        } else if (name == "rotate" || name == "skewX" || name == "skewY" || name == "matrix") {
            Refuse(u"An SVG picture turned or slanted: only moves and scales are read");
        } else {
            Damaged();
        }
        result = Combined(result, step);
        text.remove_prefix(close + 1);
    }
    return result;
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Damaged();
}

constexpr int kNoFill = -1;

// A fill as a grey level, or kNoFill.
int ParseFill(std::string_view text) {
    text = Trimmed(text);
    if (text == "none" || text == "transparent") return kNoFill;
    if (text == "black") return 0;
    if (text == "white") return 255;
    int channels[3] = {};
    if (!text.empty() && text[0] == '#' && (text.size() == 4 || text.size() == 7)) {
        const size_t width = text.size() == 4 ? 1 : 2;
        for (size_t i = 0; i < 3; ++i) {
            for (size_t k = 0; k < width; ++k)
                channels[i] = channels[i] * 16 + HexDigit(text[1 + i * width + k]);
            if (width == 1) channels[i] *= 17;
        }
    } else if (text.substr(0, 4) == "rgb(" && text.back() == ')') {
        TNumbers numbers(text.substr(4, text.size() - 5));
        for (int& channel : channels) {
            double value = numbers.Number();
            if (numbers.Rest().substr(0, 1) == "%") {
                numbers.Skip();
                value = value * 255 / 100;
            }
            channel = value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
        }
        if (!numbers.AtEnd()) Damaged();
    } else {
        Refuse(
            u"An SVG picture filled with a gradient, a pattern or a named colour: only plain "
            u"colours are read");
    }
    return GreyOf(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                  static_cast<uint8_t>(channels[2]));
}

// What an element passes on to those inside it.
struct TStyle {
    int Fill = 0;  // SVG fills black unless told otherwise
    bool EvenOdd = false;
    TTransform Transform;
};

// The attributes read; the others are ignored.
enum TKey { kFill, kFillRule, kStyle, kTransform, kViewBox, kWidth, kHeight, kX, kY, kRx, kRy, kD };
constexpr std::array<std::string_view, 12> kKeyNames = {
    "fill",   "fill-rule", "style", "transform", "viewBox", "width",
    "height", "x",         "y",     "rx",        "ry",      "d"};

struct TTag {
    std::string_view Name;
    std::array<std::string_view, kKeyNames.size()> Values;  // no data where absent
    bool Closed = false;                                    // written as <name .../>
};

// An upright edge of a filled outline, in drawing units: from (X, Top) to (X, Bottom).
struct TEdge {
    double X, Top, Bottom;
    int Direction;  // +1 downwards, -1 upwards
};

// A filled shape: its edges end at End in the list of all edges.
struct TShape {
    size_t End;
    uint8_t Grey;
    bool EvenOdd;
};

class TSvgReader {
public:
    explicit TSvgReader(std::string_view bytes) : text_(bytes) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    }

    TGreyPicture Read() {
        // Every element entered, innermost last, with what it passes on; Skipped for those
        // whose content is ignored.
        struct TOpen {
            std::string_view Name;
            TStyle Style;
            bool Skipped;
        };
        std::vector<TOpen> open;
        bool seenSvg = false, finished = false;
        while (true) {
            const size_t lt = text_.find('<', at_);
            if (lt == std::string_view::npos) break;
            at_ = lt;
            if (Starts("<?")) {
                SkipPast("?>");
            } else if (Starts("<!--")) {
                SkipPast("-->");
            } else if (Starts("<![CDATA[")) {
                SkipPast("]]>");
            } else if (Starts("<!")) {
                SkipDeclaration();
            } else if (Starts("</")) {
                at_ += 2;
                const std::string_view name = Name();
                SkipPast(">");
                if (open.empty() || open.back().Name != name) Damaged();
                open.pop_back();
                finished = open.empty();
            } else {
                ++at_;
                const TTag tag = Tag();
                if (finished) Damaged();  // a second root
                const bool skipped = (!open.empty() && open.back().Skipped) || Ignored(tag.Name);
                TStyle style = open.empty() ? TStyle{} : open.back().Style;
                if (!skipped) {
                    style = Element(tag, style, open.empty());
                    seenSvg = true;
                }
                if (!tag.Closed) {
                    open.push_back({tag.Name, style, skipped});
                } else {
                    finished = open.empty() && !skipped;
                }
            }
        }
        if (!seenSvg) Refuse(u"Not an SVG picture");
        if (!open.empty()) Damaged();
        return Draw();
    }

private:
    bool Starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void SkipPast(std::string_view end) {
        const size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) Damaged();
        at_ = found + end.size();
    }
    // <!DOCTYPE ...> with an internal subset in brackets.
    void SkipDeclaration() {
        int brackets = 0;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            if (c == '>' && brackets <= 0) {
                ++at_;
                return;
            }
        }
        Damaged();
    }
    void SkipSpaces() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    std::string_view Name() {
        const size_t start = at_;
        while (at_ < text_.size() && IsNameCharacter(text_[at_])) ++at_;
        if (at_ == start) Damaged();
        return text_.substr(start, at_ - start);
    }
    TTag Tag() {
        TTag tag;
        tag.Name = Name();
        while (true) {
            SkipSpaces();
            if (Starts("/>") || Starts(">")) {
                tag.Closed = Starts("/>");
                at_ += tag.Closed ? 2 : 1;
                return tag;
            }
            const std::string_view name = Name();
            SkipSpaces();
            if (!Starts("=")) Damaged();
            ++at_;
            SkipSpaces();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Damaged();
            const char quote = text_[at_++];
            const size_t end = text_.find(quote, at_);
            if (end == std::string_view::npos) Damaged();
            for (size_t key = 0; key < kKeyNames.size(); ++key)
                if (name == kKeyNames[key]) tag.Values[key] = text_.substr(at_, end - at_);
            at_ = end + 1;
        }
    }

    // Elements that draw nothing, with all they hold: descriptions, and what editors add under
    // a prefix of their own.
    static bool Ignored(std::string_view name) {
        if (name == "title" || name == "desc" || name == "metadata") return true;
        const size_t colon = name.find(':');
        return colon != std::string_view::npos && name.substr(0, colon) != "svg";
    }

    static void ApplyStyle(std::string_view css, TStyle& style) {
        while (!css.empty()) {
            const size_t end = std::min(css.find(';'), css.size());
            const std::string_view item = css.substr(0, end);
            css.remove_prefix(std::min(end + 1, css.size()));
            const size_t colon = item.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view key = Trimmed(item.substr(0, colon));
            const std::string_view value = Trimmed(item.substr(colon + 1));
            if (key == "fill") style.Fill = ParseFill(value);
            if (key == "fill-rule") style.EvenOdd = value == "evenodd";
        }
    }

    TStyle Element(const TTag& tag, TStyle style, bool root) {
        std::string_view name = tag.Name;
        if (name.substr(0, 4) == "svg:") name.remove_prefix(4);
        if (root != (name == "svg")) {
            if (root) Refuse(u"Not an SVG picture");
            Refuse(u"An SVG picture with <svg> inside: only one drawing is read");
        }
        const auto& v = tag.Values;
        if (v[kFill].data()) style.Fill = ParseFill(v[kFill]);
        if (v[kFillRule].data()) style.EvenOdd = v[kFillRule] == "evenodd";
        if (v[kStyle].data()) ApplyStyle(v[kStyle], style);
        if (v[kTransform].data()) style.Transform = ParseTransform(v[kTransform], style.Transform);
        transform_ = style.Transform;
        const size_t first = edges_.size();
        if (name == "svg") {
            Frame(tag);
        } else if (name == "rect") {
            if (LengthOf(v[kRx], width_) > 0 || LengthOf(v[kRy], height_) > 0)
                Refuse(u"An SVG picture with rounded rectangles: only square corners are read");
            const double x = LengthOf(v[kX], width_), y = LengthOf(v[kY], height_);
            const double width = LengthOf(v[kWidth], width_);
            const double height = LengthOf(v[kHeight], height_);
            if (width > 0 && height > 0) {
                Line(x + width, y, x + width, y + height);
                Line(x, y + height, x, y);
            }
        } else if (name == "path") {
            Path(v[kD]);
        } else if (name != "g") {
            RefuseElement(name);
        }
        if (edges_.size() > first) {
            if (style.Fill == kNoFill) {
                edges_.resize(first);
            } else {
                shapes_.push_back({edges_.size(), static_cast<uint8_t>(style.Fill), style.EvenOdd});
            }
        }
        return style;
    }

    void Frame(const TTag& tag) {
        const auto& v = tag.Values;
        if (v[kViewBox].data()) {
            TNumbers numbers(v[kViewBox]);
            left_ = numbers.Number();
            top_ = numbers.Number();
            width_ = numbers.Number();
            height_ = numbers.Number();
            if (!numbers.AtEnd()) Damaged();
        } else if (v[kWidth].data() && v[kHeight].data()) {
            width_ = LengthOf(v[kWidth], 0);
            height_ = LengthOf(v[kHeight], 0);
        }
        if (!(width_ > 0 && height_ > 0))
            Refuse(u"An SVG picture without a size (viewBox, or width and height)");
    }

    // A line of an outline; only its upright part matters for filling.
    void Line(double x0, double y0, double x1, double y1) {
        if (y0 == y1) return;
        if (x0 != x1)
            Refuse(
                u"An SVG picture with a slanted line: only horizontal and vertical lines are "
                u"read");
        const TTransform& t = transform_;
        const double x = t.ScaleX * x0 + t.MoveX;
        double top = t.ScaleY * y0 + t.MoveY, bottom = t.ScaleY * y1 + t.MoveY;
        if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(bottom))
            Refuse(u"An SVG picture of an unusable size");
        const int direction = top < bottom ? 1 : -1;
        if (top > bottom) std::swap(top, bottom);
        if (top < bottom) edges_.push_back({x, top, bottom, direction});
    }

    void Path(std::string_view data) {
        TNumbers in(data);
        double x = 0, y = 0, startX = 0, startY = 0;
        char command = 0;
        while (!in.AtEnd()) {
            if (!in.AtNumber()) {
                command = in.Peek();
                in.Skip();
            } else if (command == 0 || command == 'z' || command == 'Z') {
                Damaged();
            }
            const bool relative = command >= 'a' && command <= 'z';
            double toX = x, toY = y;
            switch (command | 0x20) {  // lower case
                case 'm':
                    Line(x, y, startX, startY);  // the sub-path before closes
                    toX = in.Number() + (relative ? x : 0);
                    toY = in.Number() + (relative ? y : 0);
                    startX = toX;
                    startY = toY;
                    x = toX;
                    y = toY;
                    command = relative ? 'l' : 'L';  // more pairs are lines
                    continue;
                case 'l':
                    toX = in.Number() + (relative ? x : 0);
                    toY = in.Number() + (relative ? y : 0);
                    break;
                case 'h':
                    toX = in.Number() + (relative ? x : 0);
                    break;
                case 'v':
                    toY = in.Number() + (relative ? y : 0);
                    break;
                case 'z':
                    toX = startX;
                    toY = startY;
                    break;
                case 'c':
                case 's':
                case 'q':
                case 't':
                case 'a':
                    Refuse(
                        u"An SVG picture with curves: only horizontal and vertical lines are "
                        u"read");
                default:
                    Damaged();
            }
            Line(x, y, toX, toY);
            x = toX;
            y = toY;
        }
        Line(x, y, startX, startY);
    }

    bool AllWhole(double k) const {
        auto whole = [k](double v) {
            const double scaled = v * k;
            return std::abs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::abs(scaled));
        };
        for (const TEdge& e : edges_)
            if (!whole(e.X - left_) || !whole(e.Top - top_) || !whole(e.Bottom - top_))
                return false;
        return whole(width_) && whole(height_);
    }

    // Pixels per drawing unit: a whole number of them where one up to 64 makes every
    // coordinate whole, enlarged by a whole factor to the shortest side.
    double PixelsPerUnit() const {
        const double longer = std::max(width_, height_);
        for (int k = 1; k <= 64 && longer * k <= kLongestSide; ++k) {
            if (AllWhole(k)) {
                const double side = longer * k;
                return k * std::min(std::max(1.0, std::ceil(kShortestSide / side)),
                                    std::floor(kLongestSide / side));
            }
        }
        return std::min(kLongestSide, std::max(kShortestSide, longer)) / longer;
    }

    TGreyPicture Draw() const {
        const double scale = PixelsPerUnit();
        const double width = std::ceil(width_ * scale - 1e-6);
        const double height = std::ceil(height_ * scale - 1e-6);
        if (!(width >= 1 && height >= 1 && width <= 2 * kLongestSide && height <= 2 * kLongestSide))
            Refuse(u"An SVG picture of an unusable size");
        TGreyPicture picture =
            BlankPicture(static_cast<int64_t>(width), static_cast<int64_t>(height));
        size_t first = 0;
        for (const TShape& shape : shapes_) {
            Fill(picture, shape, first, scale);
            first = shape.End;
        }
        return picture;
    }

    // Scan lines through pixel centres: each crossing of an upright edge changes the winding,
    // and a pixel whose centre lies inside takes the shape's grey.
    void Fill(TGreyPicture& picture, const TShape& shape, size_t first, double scale) const {
        const double rows = picture.Height, columns = picture.Width;
        auto pixel = [](double v, double limit) {
            const double p = std::ceil(v - 0.5);
            return static_cast<int32_t>(p < 0 ? 0 : p > limit ? limit : p);
        };
        std::vector<TEdge> crossings;  // X and Direction of the edges crossing the row
        int32_t top = picture.Height, bottom = 0;
        for (size_t i = first; i < shape.End; ++i) {
            top = std::min(top, pixel((edges_[i].Top - top_) * scale, rows));
            bottom = std::max(bottom, pixel((edges_[i].Bottom - top_) * scale, rows));
        }
        for (int32_t row = top; row < bottom; ++row) {
            const double centre = row + 0.5;
            crossings.clear();
            for (size_t i = first; i < shape.End; ++i) {
                const TEdge& e = edges_[i];
                if ((e.Top - top_) * scale > centre || (e.Bottom - top_) * scale <= centre)
                    continue;
                const TEdge crossing{(e.X - left_) * scale, 0, 0, e.Direction};
                size_t at = crossings.size();  // kept in order as they come
                crossings.push_back(crossing);
                for (; at > 0 && crossings[at - 1].X > crossing.X; --at)
                    crossings[at] = crossings[at - 1];
                crossings[at] = crossing;
            }
            uint8_t* line = picture.Pixels.data() + size_t(row) * size_t(picture.Width);
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].Direction;
                if (shape.EvenOdd ? (winding & 1) == 0 : winding == 0) continue;
                for (int32_t x = pixel(crossings[i].X, columns),
                             end = pixel(crossings[i + 1].X, columns);
                     x < end; ++x)
                    line[x] = shape.Grey;
            }
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TTransform transform_;  // of the element being read
    std::vector<TEdge> edges_;
    std::vector<TShape> shapes_;
};

}  // namespace

bool LooksLikeSvg(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    size_t at = 0;
    while (true) {
        while (at < bytes.size() && IsSpace(bytes[at])) ++at;
        const std::string_view rest = bytes.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at = bytes.find("-->", at);
            if (at == std::string_view::npos) return false;
            at += 3;
        } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            at = bytes.find('>', at);
            if (at == std::string_view::npos) return false;
            at += 1;
        } else {
            for (std::string_view name : {std::string_view("<svg"), std::string_view("<svg:svg")}) {
                if (rest.substr(0, name.size()) == name &&
                    (rest.size() == name.size() || !IsNameCharacter(rest[name.size()])))
                    return true;
            }
            return false;
        }
    }
}

TGreyPicture DecodeSvg(std::string_view bytes) { return TSvgReader(bytes).Read(); }
