/*
 * Stands in for a real canvas and draws nothing: fills, regions and bitmaps append entries to the
 * one Calls list of the canvas that made them, so a test can check what was asked and in which
 * order. Bitmap pixels go to BitmapPixels instead, and LiveBitmaps counts bitmaps not yet
 * destroyed.
 */
#include "RecordingCanvas.h"

namespace {

class TRecordingRegion final : public TCanvasRegion {
public:
    TRecordingRegion(TRecordingCanvas& canvas, const TRect& rect) : canvas_(canvas) {
        canvas_.Calls.push_back({TCanvasCall::RegionCreate, rect});
    }
    // Destruction is recorded too, so a test can see when the region was released. The canvas must
    // outlive its regions, since this still writes to it.
    ~TRecordingRegion() override { canvas_.Calls.push_back({TCanvasCall::RegionDelete, {}}); }
    void Unite(const TRect& rect) override {
        canvas_.Calls.push_back({TCanvasCall::RegionUnite, rect});
    }
    void Fill() override {
        // The brush is read at the time of filling, not when the region was created.
        canvas_.Calls.push_back(
            {TCanvasCall::RegionFill, {}, canvas_.BrushColor(), canvas_.BrushStyle()});
    }

private:
    TRecordingCanvas& canvas_;
};

class TRecordingBitmap final : public TCanvasBitmap {
public:
    TRecordingBitmap(TRecordingCanvas& canvas, int32_t width, int32_t height)
        : canvas_(canvas), width_(width), height_(height) {
        // The pixels live in the canvas, so a new bitmap replaces those of the one before. The
        // non-zero filler tells a pixel that was never set from a black one.
        canvas_.BitmapPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                                    0xDEADBEEF);
        ++canvas_.LiveBitmaps;
    }
    // The pixels stay behind in the canvas, readable after the drawing code has freed its bitmap.
    ~TRecordingBitmap() override { --canvas_.LiveBitmaps; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetPixel(int32_t x, int32_t y, TColor color) override {
        // An index past the last pixel makes at() throw instead of writing outside the vector.
        canvas_.BitmapPixels.at(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                static_cast<size_t>(x)) = color;
    }
    void StretchDraw(const TRect& target) const override {
        canvas_.Calls.push_back({TCanvasCall::Stretch, target});
    }

private:
    TRecordingCanvas& canvas_;
    int32_t width_;
    int32_t height_;
};

}  // namespace

void TRecordingCanvas::FillRect(const TRect& rect) {
    Calls.push_back({TCanvasCall::Fill, rect, BrushColor(), BrushStyle()});
}

std::unique_ptr<TCanvasRegion> TRecordingCanvas::CreateRectRegion(const TRect& rect) {
    return std::make_unique<TRecordingRegion>(*this, rect);
}

std::unique_ptr<TCanvasBitmap> TRecordingCanvas::CreateBitmap(int32_t width, int32_t height,
                                                              bool monochrome) {
    TCanvasCall call{TCanvasCall::BitmapCreate, TRect{0, 0, width, height}};
    call.Monochrome = monochrome;
    Calls.push_back(call);
    return std::make_unique<TRecordingBitmap>(*this, width, height);
}

// Returns copies in the order of the calls; the order relative to other kinds shows only in Calls.
std::vector<TCanvasCall> TRecordingCanvas::CallsOf(TCanvasCall::TKind kind) const {
    std::vector<TCanvasCall> found;
    for (const TCanvasCall& call : Calls)
        if (call.Kind == kind) found.push_back(call);
    return found;
}
