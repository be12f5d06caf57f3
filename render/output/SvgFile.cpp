/*
 * Turns a symbol's shape list into SVG text. Fills become rect elements, while neighbouring module
 * shapes of one colour share a single path element. The text gathers in a buffer that goes to the
 * sink in pieces, so the whole document need not be in memory, and a last flush sends the
 * remainder.
 */
#include "SvgFile.h"

#include <cstdio>
#include <string>

#include "ReplacingFile.h"

namespace {

constexpr size_t kPieceBytes = 1 << 16;

// Collects the text and hands it to the sink about kPieceBytes at a time.
class TSvgText {
public:
    // The spare 256 bytes hold the rect or sub-path that crosses the limit before FlushIfFull
    // runs. The sink is kept by reference and must outlive this object.
    explicit TSvgText(const TByteSink& sink) : sink_(sink) { text_.reserve(kPieceBytes + 256); }

    TSvgText& operator<<(const char* text) {
        text_ += text;
        return *this;
    }
    TSvgText& operator<<(int32_t number) {
        text_ += std::to_string(number);
        return *this;
    }
    // 0x00BBGGRR as #rrggbb.
    TSvgText& Color(TColor color) {
        // Exactly '#', six digits and the terminating zero. Red is the low byte, so 0x00FF8000
        // gives #0080ff.
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color & 0xFF, color >> 8 & 0xFF,
                      color >> 16 & 0xFF);
        text_ += hex;
        return *this;
    }
    void FlushIfFull() {
        if (text_.size() >= kPieceBytes) Flush();
    }
    void Flush() {
        if (!text_.empty()) sink_(text_.data(), text_.size());
        text_.clear();
    }

private:
    const TByteSink& sink_;
    std::string text_;
};

void WriteRect(TSvgText& out, const TShape& shape) {
    const TRect& r = shape.Rect;
    out << "<rect";
    // SVG takes a missing x or y as 0.
    if (r.Left != 0) out << " x=\"" << r.Left << "\"";
    if (r.Top != 0) out << " y=\"" << r.Top << "\"";
    out << " width=\"" << r.Width() << "\" height=\"" << r.Height() << "\" fill=\"";
    out.Color(shape.Color) << "\"/>\n";
}

// A run of module shapes of one colour as one path: each rectangle one closed sub-path.
size_t WritePath(TSvgText& out, const std::vector<TShape>& shapes, size_t first) {
    const TColor color = shapes[first].Color;
    out << "<path fill=\"";
    out.Color(color) << "\" d=\"";
    size_t i = first;
    // The caller passes a non-fill at first, so at least one shape is consumed and WriteSvg's loop
    // advances.
    for (; i < shapes.size() && shapes[i].Kind != TShape::skFill && shapes[i].Color == color; ++i) {
        const TRect& r = shapes[i].Rect;
        // Left 10, top 20, width 30, height 10 gives "M10 20h30v10h-30z". The minus is literal
        // text, so the width must not be negative.
        out << "M" << r.Left << " " << r.Top << "h" << r.Width() << "v" << r.Height() << "h-"
            << r.Width() << "z";
        out.FlushIfFull();
    }
    out << "\"/>\n";
    return i;
}

}  // namespace

void WriteSvg(const TSymbolShapes& picture, const TByteSink& sink) {
    TSvgText out(sink);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << picture.Width
        << "\" height=\"" << picture.Height << "\" viewBox=\"0 0 " << picture.Width << " "
        << picture.Height << "\" shape-rendering=\"crispEdges\">\n";
    const std::vector<TShape>& shapes = picture.Shapes;
    for (size_t i = 0; i < shapes.size();) {
        if (shapes[i].Kind == TShape::skFill) {
            WriteRect(out, shapes[i++]);
            out.FlushIfFull();
        } else {
            i = WritePath(out, shapes, i);
        }
    }
    out << "</svg>\n";
    out.Flush();
}

void SaveSvgFile(const std::u16string& fileName, const TModuleGrid& grid,
                 const TSymbolStyle& style) {
    const TSymbolShapes picture = DrawSymbolShapes(grid, style);
    TReplacingFile file(fileName);
    WriteSvg(picture, [&](const void* data, size_t size) { file.Write(data, size); });
    // Reached only if drawing and writing raised nothing.
    file.Commit();
}
