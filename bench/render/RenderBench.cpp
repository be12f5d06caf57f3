// Drawing a version-40 symbol into 1850 × 1850 pixels on the raster canvas, in each kind.
#include <benchmark/benchmark.h>

#include "DrawQRCode.h"
#include "RasterCanvas.h"
#include "Version40Grid.h"

namespace {

void BM_RasterDraw(benchmark::State& state) {
    const auto mode = static_cast<TQRDrawMode>(state.range(0));
    const auto generator = Version40Generator();
    // Version 40 has 4 * 40 + 17 = 177 modules a side; a quiet zone of 4 on both sides makes 185,
    // so 1850 pixels give 10 a module.
    if (generator->Rows() != 185) state.SkipWithError("the text did not give version 40");
    state.counters["runs"] = CountRuns(*generator);
    // Symbol, bitmap and canvas are made once, before the loop, so that only the drawing is timed.
    TRasterBitmap bitmap;
    bitmap.SetSize(1850, 1850);
    TRasterCanvas canvas(bitmap);
    for (auto _ : state) {
        DrawQRCode(canvas, TRect{0, 0, 1850, 1850}, *generator, 0, mode, true);
        // Keeps the optimizer from treating the drawn pixels as unused.
        benchmark::DoNotOptimize(bitmap.Pixels());
    }
    state.SetLabel(mode == qdmBitmap ? "bitmap" : mode == qdmRectangles ? "rectangles" : "region");
}
BENCHMARK(BM_RasterDraw)
    ->Arg(qdmBitmap)
    ->Arg(qdmRectangles)
    ->Arg(qdmRegion)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
