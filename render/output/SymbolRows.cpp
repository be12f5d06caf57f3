#include "SymbolRows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "ReplacingFile.h"
#include "Utf8.h"

TPalette PaletteOf(const TSymbolShapes& picture, const std::u16string& what, size_t maxColors) {
    TPalette palette;
    for (const TShape& shape : picture.Shapes) {
        auto found = std::find(palette.Colors.begin(), palette.Colors.end(), shape.Color);
        if (found == palette.Colors.end()) {
            if (palette.Colors.size() == maxColors)
                throw EFileWriteError(what + u": more than " +
                                      Utf8ToUtf16(std::to_string(maxColors)) + u" colours.");
            palette.Colors.push_back(shape.Color);
            found = palette.Colors.end() - 1;
        }
        palette.EntryOfShape.push_back(static_cast<uint8_t>(found - palette.Colors.begin()));
    }
    if (palette.Colors.empty()) palette.Colors.push_back(clWhite);
    while ((size_t{1} << palette.BitDepth) < palette.Colors.size()) palette.BitDepth *= 2;
    return palette;
}

TSymbolShapes UpsideDown(const TSymbolShapes& picture) {
    TSymbolShapes flipped = picture;
    // In 64 bits and back within 32: a shape far outside the picture stays outside it.
    const auto mirror = [&](int32_t y) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{picture.Height} - y, INT32_MIN, INT32_MAX));
    };
    for (TShape& shape : flipped.Shapes) {
        const int32_t top = mirror(shape.Rect.Bottom);
        shape.Rect.Bottom = mirror(shape.Rect.Top);
        shape.Rect.Top = top;
    }
    return flipped;
}

TSymbolRows::TSymbolRows(const TSymbolShapes& picture, const TPalette& palette)
    : picture_(picture),
      palette_(palette),
      byTop_(picture.Shapes.size()),
      entries_(static_cast<size_t>(std::max(picture.Width, 0))) {
    for (size_t i = 0; i < byTop_.size(); ++i) byTop_[i] = i;
    std::stable_sort(byTop_.begin(), byTop_.end(), [&](size_t a, size_t b) {
        return picture.Shapes[a].Rect.Top < picture.Shapes[b].Rect.Top;
    });
    active_.reserve(byTop_.size());
}

bool TSymbolRows::MoveTo(int32_t y) {
    if (y < nextChange_) return false;
    Repaint(y);
    return true;
}

void TSymbolRows::Repaint(int32_t y) {
    const auto& shapes = picture_.Shapes;
    std::erase_if(active_, [&](size_t i) { return shapes[i].Rect.Bottom <= y; });
    for (; next_ < byTop_.size() && shapes[byTop_[next_]].Rect.Top <= y; ++next_)
        if (shapes[byTop_[next_]].Rect.Bottom > y) active_.push_back(byTop_[next_]);
    std::sort(active_.begin(), active_.end());  // drawing order: later shapes cover earlier

    nextChange_ = next_ < byTop_.size() ? shapes[byTop_[next_]].Rect.Top : INT32_MAX;
    std::fill(entries_.begin(), entries_.end(), uint8_t{0});
    for (size_t i : active_) {
        const TRect& r = shapes[i].Rect;
        nextChange_ = std::min(nextChange_, r.Bottom);
        const int32_t left = std::clamp(r.Left, 0, picture_.Width);
        const int32_t right = std::clamp(r.Right, 0, picture_.Width);
        if (left < right)
            std::fill(entries_.begin() + left, entries_.begin() + right, palette_.EntryOfShape[i]);
    }
}

void PackEntries(const std::vector<uint8_t>& entries, int depth, uint8_t* out) {
    if (depth == 8) {
        std::copy(entries.begin(), entries.end(), out);
        return;
    }
    std::fill(out, out + (entries.size() * static_cast<size_t>(depth) + 7) / 8, uint8_t{0});
    const int perByte = 8 / depth;
    for (size_t x = 0; x < entries.size(); ++x) {
        const int shift = 8 - depth * (static_cast<int>(x % perByte) + 1);
        out[x / perByte] |= static_cast<uint8_t>(entries[x] << shift);
    }
}

void ExpandEntries(const std::vector<uint8_t>& entries, const TPalette& palette, int bytesPerPixel,
                   uint8_t* out) {
    uint8_t colors[256][4] = {};
    for (size_t i = 0; i < palette.Colors.size(); ++i) {
        const TColor c = palette.Colors[i];
        colors[i][0] = static_cast<uint8_t>(c >> 16 & 0xFF);  // blue
        colors[i][1] = static_cast<uint8_t>(c >> 8 & 0xFF);   // green
        colors[i][2] = static_cast<uint8_t>(c & 0xFF);        // red
    }
    const auto size = static_cast<size_t>(bytesPerPixel);
    for (uint8_t entry : entries) {
        std::memcpy(out, colors[entry], size);
        out += size;
    }
}
