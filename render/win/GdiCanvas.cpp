#include "GdiCanvas.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "WinGuards.h"

namespace {

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// The region's rectangles are collected and become one GDI region when it is filled. Uniting
// them one by one copies the growing region for every run, and so does ExtCreateRegion under
// Wine, which unites its rectangles in turn: both grow with the square of the number of runs.
// Here small groups of consecutive runs become regions of their own, which are then united in
// pairs, level by level, so each run is copied only about log2(runs) times.
class TGdiRegion final : public TCanvasRegion {
public:
    TGdiRegion(TGdiCanvas& canvas, const TRect& rect) : canvas_(canvas) { Unite(rect); }

    void Unite(const TRect& rect) override {
        if (rect.Right > rect.Left && rect.Bottom > rect.Top) rects_.push_back(ToRECT(rect));
    }

    void Fill() override {
        if (rects_.empty()) return;
        const TRegionHandle region = Build();
        if (region) canvas_.FillRegion(region.get());
    }

private:
    static constexpr size_t GroupSize = 32;

    // Null when GDI runs out of memory: the region is then not painted.
    TRegionHandle Build() const {
        std::vector<TRegionHandle> parts;
        for (size_t first = 0; first < rects_.size(); first += GroupSize) {
            parts.push_back(Create(first, std::min(rects_.size(), first + GroupSize)));
            if (!parts.back()) return nullptr;
        }
        while (parts.size() > 1) {
            size_t kept = 0;
            for (size_t i = 0; i < parts.size(); i += 2) {
                if (i + 1 < parts.size() &&
                    CombineRgn(parts[i].get(), parts[i].get(), parts[i + 1].get(), RGN_OR) == ERROR)
                    return nullptr;
                parts[kept++] = std::move(parts[i]);
            }
            parts.resize(kept);
        }
        return std::move(parts.front());
    }

    // The union of rects_[first .. last - 1].
    TRegionHandle Create(size_t first, size_t last) const {
        const auto count = static_cast<DWORD>(last - first);
        std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
        RGNDATAHEADER header{};
        header.dwSize = sizeof(RGNDATAHEADER);
        header.iType = RDH_RECTANGLES;
        header.nCount = count;
        header.nRgnSize = count * sizeof(RECT);
        header.rcBound = rects_[first];
        for (size_t i = first; i < last; ++i) {
            const RECT& r = rects_[i];
            header.rcBound.left = std::min(header.rcBound.left, r.left);
            header.rcBound.top = std::min(header.rcBound.top, r.top);
            header.rcBound.right = std::max(header.rcBound.right, r.right);
            header.rcBound.bottom = std::max(header.rcBound.bottom, r.bottom);
        }
        std::memcpy(data.data(), &header, sizeof header);
        std::memcpy(data.data() + sizeof header, &rects_[first], count * sizeof(RECT));
        return TRegionHandle(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                             reinterpret_cast<const RGNDATA*>(data.data())));
    }

    TGdiCanvas& canvas_;
    std::vector<RECT> rects_;
};

// A device-independent bitmap in memory: 32 bits per pixel, or one bit with a black-and-white
// colour table, so the colours never depend on the target's text and background colours.
class TGdiSmallBitmap final : public TCanvasBitmap {
public:
    TGdiSmallBitmap(TGdiCanvas& canvas, int32_t width, int32_t height, bool monochrome)
        : canvas_(canvas),
          width_(std::max(width, 0)),
          height_(std::max(height, 0)),
          monochrome_(monochrome),
          stride_(monochrome ? (width_ + 31) / 32 * 4 : width_ * 4),
          bits_(static_cast<size_t>(stride_) * static_cast<size_t>(height_)) {
        BITMAPINFOHEADER& h = info_.header;
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = width_;
        h.biHeight = -height_;  // top-down
        h.biPlanes = 1;
        h.biBitCount = monochrome ? 1 : 32;
        h.biCompression = BI_RGB;
        h.biClrUsed = monochrome ? 2 : 0;
        info_.colors[0] = RGBQUAD{0, 0, 0, 0};
        info_.colors[1] = RGBQUAD{255, 255, 255, 0};
    }

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

    void SetPixel(int32_t x, int32_t y, TColor color) override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        unsigned char* row = bits_.data() + static_cast<size_t>(y) * stride_;
        if (monochrome_) {
            const auto bit = static_cast<unsigned char>(0x80 >> (x % 8));
            if (IsNearerWhite(color))
                row[x / 8] |= bit;
            else
                row[x / 8] &= static_cast<unsigned char>(~bit);
        } else {
            unsigned char* p = row + static_cast<size_t>(x) * 4;
            p[0] = static_cast<unsigned char>(color >> 16);  // blue
            p[1] = static_cast<unsigned char>(color >> 8);   // green
            p[2] = static_cast<unsigned char>(color);        // red
            p[3] = 0;
        }
    }

    void StretchDraw(const TRect& target) const override {
        if (width_ == 0 || height_ == 0 || target.Width() <= 0 || target.Height() <= 0) return;
        const HDC dc = canvas_.Handle();
        // COLORONCOLOR drops source pixels when shrinking instead of blending them, and
        // repeats them in whole blocks when enlarging.
        const TStretchMode mode(dc, COLORONCOLOR);
        StretchDIBits(dc, target.Left, target.Top, target.Width(), target.Height(), 0, 0, width_,
                      height_, bits_.data(), reinterpret_cast<const BITMAPINFO*>(&info_),
                      DIB_RGB_COLORS, SRCCOPY);
    }

private:
    // A BITMAPINFO with room for the two colours of a monochrome bitmap.
    struct TInfo {
        BITMAPINFOHEADER header{};
        RGBQUAD colors[2]{};
    };

    TGdiCanvas& canvas_;
    int32_t width_;
    int32_t height_;
    bool monochrome_;
    int32_t stride_;
    TInfo info_;
    std::vector<unsigned char> bits_;
};

}  // namespace

void TGdiCanvas::FillRect(const TRect& rect) {
    if (BrushStyle() == bsClear || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const TBrushHandle brush(CreateSolidBrush(BrushColor()));
    if (!brush) return;
    const RECT r = ToRECT(rect);
    ::FillRect(dc_, &r, brush.get());
}

void TGdiCanvas::FillRegion(HRGN region) {
    if (BrushStyle() == bsClear) return;
    const TBrushHandle brush(CreateSolidBrush(BrushColor()));
    if (brush) ::FillRgn(dc_, region, brush.get());
}

std::unique_ptr<TCanvasRegion> TGdiCanvas::CreateRectRegion(const TRect& rect) {
    return std::make_unique<TGdiRegion>(*this, rect);
}

std::unique_ptr<TCanvasBitmap> TGdiCanvas::CreateBitmap(int32_t width, int32_t height,
                                                        bool monochrome) {
    return std::make_unique<TGdiSmallBitmap>(*this, width, height, monochrome);
}
