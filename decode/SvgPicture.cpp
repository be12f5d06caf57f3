#include "SvgPicture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "DecodeErrors.h"

namespace {

// The longest side a picture is drawn at: enough for every module of a version-40 symbol to
// take 23 pixels, and a bound on the work for any file.
constexpr double kLongestSide = 4096;
// The shortest longer side: small drawings are enlarged by a whole factor to reach it.
constexpr double kShortestSide = 600;

[[noreturn]] void Refuse(const std::u16string& what) { throw ENotAPicture(what); }
[[noreturn]] void Damaged() { Refuse(u"A damaged SVG file"); }

std::u16string Widened(std::string_view text) {
    std::u16string wide;
    for (char c : text.substr(0, 40)) wide += static_cast<char16_t>(static_cast<uint8_t>(c));
    return wide;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.' || static_cast<uint8_t>(c) >= 0x80;
}

// Numbers as SVG writes them: sign, digits, a fraction, an exponent; no locale.
class TNumbers {
public:
    explicit TNumbers(std::string_view text) : text_(text) {}

    void SkipSeparators() {
        while (at_ < text_.size() && (IsSpace(text_[at_]) || text_[at_] == ',')) ++at_;
    }
    bool AtEnd() {
        SkipSeparators();
        return at_ >= text_.size();
    }
    char Peek() {
        SkipSeparators();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    void Skip() { ++at_; }
    bool AtNumber() {
        const char c = Peek();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    double Number() {
        SkipSeparators();
        const size_t start = at_;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
        double value = 0;
        bool digits = false;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + (text_[at_++] - '0');
            digits = true;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            double unit = 0.1;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                value += (text_[at_++] - '0') * unit;
                unit /= 10;
                digits = true;
            }
        }
        if (!digits) Damaged();
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            bool negative = false;
            if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
                negative = text_[at_++] == '-';
            int exponent = 0;
            bool exponentDigits = false;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                exponent = std::min(exponent * 10 + (text_[at_++] - '0'), 400);
                exponentDigits = true;
            }
            if (!exponentDigits) Damaged();
            value *= std::pow(10.0, negative ? -exponent : exponent);
        }
        if (text_[start] == '-') value = -value;
        if (!std::isfinite(value)) Damaged();
        return value;
    }
    // What follows a number: a unit, which is ignored for user units and pixels.
    std::string_view Rest() const { return text_.substr(at_); }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// A length in user units or pixels, or a percentage of the reference (the frame's width or
// height) where there is one.
double LengthOf(std::string_view text, std::optional<double> reference = std::nullopt) {
    TNumbers numbers(text);
    const double value = numbers.Number();
    std::string_view unit = numbers.Rest();
    while (!unit.empty() && IsSpace(unit.back())) unit.remove_suffix(1);
    if (unit == "%" && reference) return value * *reference / 100;
    if (!unit.empty() && unit != "px") Refuse(u"An SVG picture sized in " + Widened(unit));
    return value;
}

// x' = ScaleX * x + MoveX, and the same for y: the transforms that keep lines upright.
struct TTransform {
    double ScaleX = 1, ScaleY = 1, MoveX = 0, MoveY = 0;
    TTransform Then(const TTransform& inner) const {  // this applied after inner
        return {ScaleX * inner.ScaleX, ScaleY * inner.ScaleY, ScaleX * inner.MoveX + MoveX,
                ScaleY * inner.MoveY + MoveY};
    }
};

TTransform ParseTransform(std::string_view text) {
    TTransform result;
    size_t at = 0;
    while (true) {
        while (at < text.size() && (IsSpace(text[at]) || text[at] == ',')) ++at;
        if (at >= text.size()) break;
        const size_t open = text.find('(', at);
        const size_t close = text.find(')', at);
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            Damaged();
        std::string_view name = text.substr(at, open - at);
        while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
        TNumbers numbers(text.substr(open + 1, close - open - 1));
        std::vector<double> values;
        while (!numbers.AtEnd() && values.size() < 7) values.push_back(numbers.Number());
        if (!numbers.AtEnd()) Damaged();
        TTransform step;
        if (name == "translate" && (values.size() == 1 || values.size() == 2)) {
            step.MoveX = values[0];
            step.MoveY = values.size() == 2 ? values[1] : 0;
        } else if (name == "scale" && (values.size() == 1 || values.size() == 2)) {
            step.ScaleX = values[0];
            step.ScaleY = values.size() == 2 ? values[1] : values[0];
        } else if (name == "matrix" && values.size() == 6 && values[1] == 0 && values[2] == 0) {
            step = {values[0], values[3], values[4], values[5]};
        } else if (name == "rotate" || name == "skewX" || name == "skewY" || name == "matrix") {
            Refuse(u"An SVG picture turned or slanted: only moves and scales are read");
        } else {
            Damaged();
        }
        result = result.Then(step);
        at = close + 1;
    }
    return result;
}

// A fill: a grey level, or none.
using TFill = std::optional<uint8_t>;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

TFill ParseFill(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    if (text == "none" || text == "transparent") return std::nullopt;
    if (text == "black") return uint8_t{0};
    if (text == "white") return uint8_t{255};
    if (!text.empty() && text[0] == '#' && (text.size() == 4 || text.size() == 7)) {
        int channels[3];
        const size_t width = text.size() == 4 ? 1 : 2;
        for (size_t i = 0; i < 3; ++i) {
            int value = 0;
            for (size_t k = 0; k < width; ++k) {
                const int digit = HexDigit(text[1 + i * width + k]);
                if (digit < 0) Damaged();
                value = value * 16 + digit;
            }
            channels[i] = width == 1 ? value * 17 : value;
        }
        return GreyOf(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                      static_cast<uint8_t>(channels[2]));
    }
    if (text.substr(0, 4) == "rgb(" && text.back() == ')') {
        TNumbers numbers(text.substr(4, text.size() - 5));
        double channels[3];
        for (double& channel : channels) {
            channel = numbers.Number();
            if (numbers.Rest().substr(0, 1) == "%") {
                numbers.Skip();
                channel = channel * 255 / 100;
            }
            channel = std::clamp(channel, 0.0, 255.0);
        }
        if (!numbers.AtEnd()) Damaged();
        return GreyOf(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                      static_cast<uint8_t>(channels[2]));
    }
    Refuse(u"An SVG picture filled with \"" + Widened(text) + u"\": only plain colours are read");
}

// What an element passes on to those inside it.
struct TStyle {
    TFill Fill = uint8_t{0};  // SVG fills black unless told otherwise
    bool EvenOdd = false;
    TTransform Transform;
};

// An upright edge of a filled outline, in drawing units: from (X, Top) to (X, Bottom).
struct TEdge {
    double X, Top, Bottom;
    int Direction;  // +1 downwards, -1 upwards
};

struct TShape {
    std::vector<TEdge> Edges;
    uint8_t Grey;
    bool EvenOdd;
};

class TOutline {
public:
    explicit TOutline(const TTransform& transform) : transform_(transform) {}

    void Line(double x0, double y0, double x1, double y1) {
        if (x0 == x1 && y0 == y1) return;
        if (y0 == y1) return;  // a level line bounds no upright edge
        if (x0 != x1)
            Refuse(
                u"An SVG picture with a slanted line: only horizontal and vertical lines are "
                u"read");
        const double x = transform_.ScaleX * x0 + transform_.MoveX;
        const double top = transform_.ScaleY * y0 + transform_.MoveY;
        const double bottom = transform_.ScaleY * y1 + transform_.MoveY;
        if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(bottom))
            Refuse(u"An SVG picture of an unusable size");
        if (top < bottom) {
            edges_.push_back({x, top, bottom, 1});
        } else if (top > bottom) {
            edges_.push_back({x, bottom, top, -1});
        }
    }
    std::vector<TEdge> Take() { return std::move(edges_); }

private:
    TTransform transform_;
    std::vector<TEdge> edges_;
};

std::vector<TEdge> RectEdges(double x, double y, double width, double height,
                             const TTransform& transform) {
    TOutline outline(transform);
    outline.Line(x, y, x + width, y);
    outline.Line(x + width, y, x + width, y + height);
    outline.Line(x + width, y + height, x, y + height);
    outline.Line(x, y + height, x, y);
    return outline.Take();
}

std::vector<TEdge> PathEdges(std::string_view data, const TTransform& transform) {
    TOutline outline(transform);
    TNumbers in(data);
    double x = 0, y = 0, startX = 0, startY = 0;
    bool open = false;
    char command = 0;
    auto close = [&] {
        if (open) outline.Line(x, y, startX, startY);
        x = startX;
        y = startY;
        open = false;
    };
    while (!in.AtEnd()) {
        if (!in.AtNumber()) {
            command = in.Peek();
            in.Skip();
        } else if (command == 0 || command == 'z' || command == 'Z') {
            Damaged();
        }
        const bool relative = command >= 'a' && command <= 'z';
        switch (command) {
            case 'M':
            case 'm': {
                close();
                const double dx = in.Number(), dy = in.Number();
                x = relative ? x + dx : dx;
                y = relative ? y + dy : dy;
                startX = x;
                startY = y;
                open = true;
                command = relative ? 'l' : 'L';  // more pairs are lines
                break;
            }
            case 'L':
            case 'l': {
                const double dx = in.Number(), dy = in.Number();
                const double toX = relative ? x + dx : dx, toY = relative ? y + dy : dy;
                outline.Line(x, y, toX, toY);
                x = toX;
                y = toY;
                break;
            }
            case 'H':
            case 'h': {
                const double to = relative ? x + in.Number() : in.Number();
                outline.Line(x, y, to, y);
                x = to;
                break;
            }
            case 'V':
            case 'v': {
                const double to = relative ? y + in.Number() : in.Number();
                outline.Line(x, y, x, to);
                y = to;
                break;
            }
            case 'Z':
            case 'z':
                close();
                open = true;  // a line after Z starts from the same point
                startX = x;
                startY = y;
                break;
            case 'C':
            case 'c':
            case 'S':
            case 's':
            case 'Q':
            case 'q':
            case 'T':
            case 't':
            case 'A':
            case 'a':
                Refuse(u"An SVG picture with curves: only horizontal and vertical lines are read");
            default:
                Damaged();
        }
    }
    close();
    return outline.Take();
}

struct TAttribute {
    std::string_view Name, Value;
};

// One element's start tag, after its "<".
struct TTag {
    std::string_view Name;
    std::vector<TAttribute> Attributes;
    bool Closed = false;  // written as <name .../>

    std::optional<std::string_view> Get(std::string_view name) const {
        for (const TAttribute& a : Attributes)
            if (a.Name == name) return a.Value;
        return std::nullopt;
    }
};

class TSvgReader {
public:
    explicit TSvgReader(std::string_view bytes) : text_(bytes) {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    }

    TGreyPicture Read() {
        std::vector<TStyle> styles;
        std::vector<std::string_view> open;  // the elements entered, innermost last
        size_t skipped = 0;                  // depth inside elements whose content is ignored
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
                if (open.empty() || open.back() != name) Damaged();
                open.pop_back();
                if (skipped > 0) {
                    --skipped;
                } else {
                    styles.pop_back();
                    if (open.empty()) finished = true;
                }
            } else {
                ++at_;
                const TTag tag = Tag();
                if (finished) Damaged();  // a second root
                if (skipped > 0 || Ignored(tag.Name)) {
                    if (!tag.Closed) {
                        open.push_back(tag.Name);
                        ++skipped;
                    }
                    continue;
                }
                const TStyle style =
                    Element(tag, styles.empty() ? TStyle{} : styles.back(), seenSvg, open.empty());
                if (!tag.Closed) {
                    open.push_back(tag.Name);
                    styles.push_back(style);
                } else if (open.empty()) {
                    finished = true;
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
            if (c == '[') ++brackets;
            if (c == ']') --brackets;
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
            if (at_ >= text_.size()) Damaged();
            if (Starts("/>")) {
                at_ += 2;
                tag.Closed = true;
                return tag;
            }
            if (Starts(">")) {
                ++at_;
                return tag;
            }
            TAttribute attribute;
            attribute.Name = Name();
            SkipSpaces();
            if (!Starts("=")) Damaged();
            ++at_;
            SkipSpaces();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) Damaged();
            const char quote = text_[at_++];
            const size_t end = text_.find(quote, at_);
            if (end == std::string_view::npos) Damaged();
            attribute.Value = text_.substr(at_, end - at_);
            at_ = end + 1;
            tag.Attributes.push_back(attribute);
        }
    }

    // Elements that draw nothing, with all they hold: descriptions, and what editors add under
    // a prefix of their own.
    static bool Ignored(std::string_view name) {
        if (name == "title" || name == "desc" || name == "metadata") return true;
        const size_t colon = name.find(':');
        return colon != std::string_view::npos && name.substr(0, colon) != "svg";
    }

    static std::string_view LocalName(std::string_view name) {
        return name.substr(0, 4) == "svg:" ? name.substr(4) : name;
    }

    TStyle Element(const TTag& tag, TStyle style, bool& seenSvg, bool root) {
        const std::string_view name = LocalName(tag.Name);
        if (root != (name == "svg")) {
            if (root) Refuse(u"Not an SVG picture");
            Refuse(u"An SVG picture with <svg> inside: only one drawing is read");
        }
        if (auto fill = tag.Get("fill")) style.Fill = ParseFill(*fill);
        if (auto rule = tag.Get("fill-rule")) style.EvenOdd = *rule == "evenodd";
        if (auto css = tag.Get("style")) ApplyStyle(*css, style);
        if (auto transform = tag.Get("transform"))
            style.Transform = style.Transform.Then(ParseTransform(*transform));
        if (name == "svg") {
            seenSvg = true;
            Frame(tag);
        } else if (name == "g") {
        } else if (name == "rect") {
            for (const char* round : {"rx", "ry"})
                if (auto r = tag.Get(round); r && LengthOf(*r) > 0)
                    Refuse(u"An SVG picture with rounded rectangles: only square corners are read");
            const double width = LengthOf(tag.Get("width").value_or("0"), width_);
            const double height = LengthOf(tag.Get("height").value_or("0"), height_);
            if (style.Fill && width > 0 && height > 0) {
                Add(RectEdges(LengthOf(tag.Get("x").value_or("0"), width_),
                              LengthOf(tag.Get("y").value_or("0"), height_), width, height,
                              style.Transform),
                    style);
            }
        } else if (name == "path") {
            std::vector<TEdge> edges = PathEdges(tag.Get("d").value_or(""), style.Transform);
            if (style.Fill) Add(std::move(edges), style);
        } else {
            Refuse(u"An SVG picture with <" + Widened(name) +
                   u">: only rectangles and paths of horizontal and vertical lines are read");
        }
        return style;
    }

    static void ApplyStyle(std::string_view css, TStyle& style) {
        while (!css.empty()) {
            const size_t end = std::min(css.find(';'), css.size());
            const std::string_view item = css.substr(0, end);
            css.remove_prefix(std::min(end + 1, css.size()));
            const size_t colon = item.find(':');
            if (colon == std::string_view::npos) continue;
            std::string_view key = item.substr(0, colon);
            while (!key.empty() && IsSpace(key.front())) key.remove_prefix(1);
            while (!key.empty() && IsSpace(key.back())) key.remove_suffix(1);
            std::string_view value = item.substr(colon + 1);
            while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
            while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
            if (key == "fill") style.Fill = ParseFill(value);
            if (key == "fill-rule") style.EvenOdd = value == "evenodd";
        }
    }

    void Frame(const TTag& tag) {
        if (auto box = tag.Get("viewBox")) {
            TNumbers numbers(*box);
            left_ = numbers.Number();
            top_ = numbers.Number();
            width_ = numbers.Number();
            height_ = numbers.Number();
            if (!numbers.AtEnd()) Damaged();
        } else {
            const auto width = tag.Get("width"), height = tag.Get("height");
            if (!width || !height)
                Refuse(u"An SVG picture without a size (viewBox, or width and height)");
            width_ = LengthOf(*width);
            height_ = LengthOf(*height);
        }
        if (!(width_ > 0 && height_ > 0))
            Refuse(u"An SVG picture without a size (viewBox, or width and height)");
    }

    void Add(std::vector<TEdge> edges, const TStyle& style) {
        if (!edges.empty()) shapes_.push_back({std::move(edges), *style.Fill, style.EvenOdd});
    }

    // Pixels per drawing unit: a whole number of them for every coordinate where one up to 64
    // makes every coordinate whole, then enlarged by a whole factor to the shortest side.
    double PixelsPerUnit() const {
        const double longer = std::max(width_, height_);
        auto whole = [&](double k) {
            auto isWhole = [k](double v) {
                const double scaled = v * k;
                return std::abs(scaled - std::round(scaled)) <=
                       1e-6 * std::max(1.0, std::abs(scaled));
            };
            for (const TShape& shape : shapes_) {
                for (const TEdge& e : shape.Edges) {
                    if (!isWhole(e.X - left_) || !isWhole(e.Top - top_) ||
                        !isWhole(e.Bottom - top_))
                        return false;
                }
            }
            return isWhole(width_) && isWhole(height_);
        };
        for (int k = 1; k <= 64; ++k) {
            const double side = longer * k;
            if (side > kLongestSide) break;
            if (whole(k)) {
                const double grow = std::min(std::max(1.0, std::ceil(kShortestSide / side)),
                                             std::floor(kLongestSide / side));
                return k * grow;
            }
        }
        return std::min(kLongestSide, std::max(kShortestSide, longer)) / longer;
    }

    TGreyPicture Draw() const {
        const double scale = PixelsPerUnit();
        const double pixelWidth = std::ceil(width_ * scale - 1e-6);
        const double pixelHeight = std::ceil(height_ * scale - 1e-6);
        if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= kLongestSide * 2 &&
              pixelHeight <= kLongestSide * 2))
            Refuse(u"An SVG picture of an unusable size");
        TGreyPicture picture =
            BlankPicture(static_cast<int64_t>(pixelWidth), static_cast<int64_t>(pixelHeight));
        for (const TShape& shape : shapes_) Fill(picture, shape, scale);
        return picture;
    }

    // Scan lines through pixel centres: each crossing of an upright edge changes the winding,
    // and a pixel whose centre lies inside takes the shape's grey.
    void Fill(TGreyPicture& picture, const TShape& shape, double scale) const {
        struct TPixelEdge {
            double X;
            int32_t FirstRow, EndRow;
            int Direction;
        };
        std::vector<TPixelEdge> edges;
        for (const TEdge& e : shape.Edges) {
            const double top = (e.Top - top_) * scale, bottom = (e.Bottom - top_) * scale;
            const double first = std::clamp(std::ceil(top - 0.5), 0.0, double(picture.Height));
            const double end = std::clamp(std::ceil(bottom - 0.5), 0.0, double(picture.Height));
            if (end > first)
                edges.push_back({(e.X - left_) * scale, int32_t(first), int32_t(end), e.Direction});
        }
        std::sort(edges.begin(), edges.end(),
                  [](const TPixelEdge& a, const TPixelEdge& b) { return a.FirstRow < b.FirstRow; });
        std::vector<const TPixelEdge*> active;
        std::vector<std::pair<double, int>> crossings;
        size_t next = 0;
        for (int32_t row = edges.empty() ? picture.Height : edges[0].FirstRow; row < picture.Height;
             ++row) {
            while (next < edges.size() && edges[next].FirstRow == row)
                active.push_back(&edges[next++]);
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [row](const TPixelEdge* e) { return e->EndRow <= row; }),
                         active.end());
            if (active.empty()) {
                if (next >= edges.size()) break;
                row = edges[next].FirstRow - 1;
                continue;
            }
            crossings.clear();
            for (const TPixelEdge* e : active) crossings.emplace_back(e->X, e->Direction);
            std::sort(crossings.begin(), crossings.end());
            uint8_t* pixels = picture.Pixels.data() + size_t(row) * size_t(picture.Width);
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                const bool inside = shape.EvenOdd ? (winding & 1) != 0 : winding != 0;
                if (!inside) continue;
                const double from =
                    std::clamp(std::ceil(crossings[i].first - 0.5), 0.0, double(picture.Width));
                const double to =
                    std::clamp(std::ceil(crossings[i + 1].first - 0.5), 0.0, double(picture.Width));
                for (auto x = int32_t(from); x < int32_t(to); ++x) pixels[x] = shape.Grey;
            }
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::vector<TShape> shapes_;
};

}  // namespace

bool LooksLikeSvg(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    size_t at = 0;
    while (true) {
        while (at < bytes.size() && IsSpace(bytes[at])) ++at;
        if (at >= bytes.size() || bytes[at] != '<') return false;
        const std::string_view rest = bytes.substr(at);
        size_t end;
        if (rest.substr(0, 4) == "<!--") {
            end = bytes.find("-->", at);
            if (end != std::string_view::npos) end += 2;
        } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            end = bytes.find('>', at);
        } else {
            for (std::string_view name : {std::string_view("<svg"), std::string_view("<svg:svg")}) {
                if (rest.substr(0, name.size()) == name &&
                    (rest.size() == name.size() || !IsNameCharacter(rest[name.size()])))
                    return true;
            }
            return false;
        }
        if (end == std::string_view::npos) return false;
        at = end + 1;
    }
}

TGreyPicture DecodeSvg(std::string_view bytes) { return TSvgReader(bytes).Read(); }
