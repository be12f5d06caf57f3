#pragma once
// The symbol's picture row by row, straight from its shapes: what the writers of pixel formats
// (PNG, BMP, JPEG, the clipboard's bitmap) need instead of a full-size bitmap. A row holds the
// palette entry of each pixel; memory is one row and the shapes, whatever the picture's size.

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "SymbolShapes.h"

// The picture's colours in order of first use (the background comes first), each shape's entry
// among them, and the fewest bits per pixel of 1, 2, 4 or 8 that tell them apart.
struct TPalette {
    std::vector<TColor> Colors;
    std::vector<uint8_t> EntryOfShape;
    int BitDepth = 1;
};

// Raises EFileWriteError, starting with what, when the picture has more than maxColors colours.
TPalette PaletteOf(const TSymbolShapes& picture, const std::u16string& what,
                   size_t maxColors = 256);

// The same picture upside down, for formats that store the bottom row first.
TSymbolShapes UpsideDown(const TSymbolShapes& picture);

// Paints the picture's rows in order from the top. Consecutive rows crossed by the same shapes
// are the same row, so a row is only painted again where a shape starts or ends.
class TSymbolRows {
public:
    // Both must outlive the rows.
    TSymbolRows(const TSymbolShapes& picture, const TPalette& palette);

    // Moves to row y; rows are asked for in order from 0. True when the row's entries differ
    // from those of the row before (always for the first).
    bool MoveTo(int32_t y);
    // The current row: one palette entry per pixel.
    const std::vector<uint8_t>& Entries() const { return entries_; }

private:
    void Repaint(int32_t y);

    const TSymbolShapes& picture_;
    const TPalette& palette_;
    std::vector<size_t> byTop_;   // shape indices by their top edge
    size_t next_ = 0;             // the first of byTop_ not yet reached
    std::vector<size_t> active_;  // the shapes crossing the current row
    int32_t nextChange_ = 0;      // the first row that differs from the current one
    std::vector<uint8_t> entries_;
};

// Packs palette entries at depth bits per pixel (1, 2, 4 or 8), the leftmost pixel in the most
// significant bits, as PNG files and device-independent bitmaps store them. out holds
// (entries × depth + 7) / 8 bytes.
void PackEntries(const std::vector<uint8_t>& entries, int depth, uint8_t* out);

// The current row as bytes blue, green, red (and an unused zero byte when bytesPerPixel is 4),
// into out of entries × bytesPerPixel bytes.
void ExpandEntries(const std::vector<uint8_t>& entries, const TPalette& palette, int bytesPerPixel,
                   uint8_t* out);
