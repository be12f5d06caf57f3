// Drawing a version-40 symbol into 1850 × 1850 pixels on the GDI canvas (a DIB section on a
// memory DC), in each kind; for comparison also a region united one run at a time.
#include <benchmark/benchmark.h>

#include <string>

#include "DibBitmap.h"
#include "DrawQRCode.h"
#include "GdiCanvas.h"
#include "Version40Grid.h"
#include "WinGuards.h"

namespace {

// The region built the slow way: CreateRectRgnIndirect per run, CombineRgn into the whole.
class TCombiningCanvas final : public TCanvas {
public:
    explicit TCombiningCanvas(TGdiCanvas& gdi) : gdi_(gdi) {}
    void FillRect(const TRect& rect) override {
        gdi_.SetBrushColor(BrushColor());
        gdi_.SetBrushStyle(BrushStyle());
        gdi_.FillRect(rect);
    }
    std::unique_ptr<TCanvasRegion> CreateRectRegion(const TRect& rect) override {
        return std::make_unique<TCombiningRegion>(*this, rect);
    }
    std::unique_ptr<TCanvasBitmap> CreateBitmap(int32_t, int32_t, bool) override {
        return nullptr;  // never asked for in the region kind
    }

private:
    class TCombiningRegion final : public TCanvasRegion {
    public:
        TCombiningRegion(TCombiningCanvas& canvas, const TRect& rect)
            : canvas_(canvas), region_(Create(rect)) {}
        void Unite(const TRect& rect) override {
            const TRegionHandle part = Create(rect);
            CombineRgn(region_.get(), region_.get(), part.get(), RGN_OR);
        }
        void Fill() override {
            canvas_.gdi_.SetBrushColor(canvas_.BrushColor());
            canvas_.gdi_.SetBrushStyle(canvas_.BrushStyle());
            canvas_.gdi_.FillRegion(region_.get());
        }

    private:
        static TRegionHandle Create(const TRect& r) {
            const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
            return TRegionHandle(CreateRectRgnIndirect(&rect));
        }
        TCombiningCanvas& canvas_;
        TRegionHandle region_;
    };

    TGdiCanvas& gdi_;
};

const char* KindName(TQRDrawMode mode) {
    return mode == qdmBitmap ? "bitmap" : mode == qdmRectangles ? "rectangles" : "region";
}

// Argument 0 is the kind; argument 1, when 1, draws the region kind on the canvas that unites
// one run at a time.
void BM_GdiDraw(benchmark::State& state) {
    const auto mode = static_cast<TQRDrawMode>(state.range(0));
    const bool runByRun = state.range(1) == 1;
    const auto generator = Version40Generator();
    if (generator->Rows() != 185) state.SkipWithError("the text did not give version 40");
    state.counters["runs"] = CountRuns(*generator);
    TDibBitmap bitmap;
    bitmap.SetSize(1850, 1850);
    const TBitmapDC dc(bitmap.Handle());
    TGdiCanvas gdi(dc.Handle());
    TCombiningCanvas combining(gdi);
    TCanvas& canvas = runByRun ? static_cast<TCanvas&>(combining) : gdi;
    for (auto _ : state) {
        DrawQRCode(canvas, TRect{0, 0, 1850, 1850}, *generator, 0, mode, true);
        GdiFlush();
    }
    state.SetLabel(std::string(KindName(mode)) + (runByRun ? ", united run by run" : ""));
}
BENCHMARK(BM_GdiDraw)
    ->Args({qdmBitmap, 0})
    ->Args({qdmRectangles, 0})
    ->Args({qdmRegion, 0})
    ->Args({qdmRegion, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
