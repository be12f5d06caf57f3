// Building and writing a version-40 symbol (185 modules) as BMP, JPEG, PNG and SVG files at dot
// sizes 10 and 100, against writing the same number of bytes from a ready buffer to the same
// disk. BMP and JPEG go through a bitmap: natively the raster bitmap, in the Windows program
// (run under Wine) the DIB section that the dialog uses. PNG and SVG are written straight from
// the grid. Counters: the picture's pixel bytes, the file's bytes, the file's size as a share of
// the BMP file's, and the peak memory growth of one save, also as a ratio to the pixel bytes.
// Targets: a PNG file at most 1/20 of the BMP's size (bmp_share <= 0.05) in at most the BMP's
// time, and a PNG or SVG save at dot size 100 under 64 MiB at its peak.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "MemoryMeter.h"
#include "PngFile.h"
#include "SvgFile.h"
#include "Version40Grid.h"

#ifdef _WIN32
#include "DibBitmap.h"
using TBenchBitmap = TDibBitmap;
#else
using TBenchBitmap = TRasterBitmap;
#endif

namespace fs = std::filesystem;

namespace {

enum TFormat { kBmp, kJpeg, kPng, kSvg };

std::string FileName(const char* stem, TFormat format) {
    static const char* const extensions[] = {".bmp", ".jpg", ".png", ".svg"};
    return stem + std::string(extensions[format]);
}

fs::path BenchFile(const char* leaf) {
    const fs::path dir = fs::temp_directory_path() / "pixelgram-output-bench";
    fs::create_directories(dir);
    return dir / leaf;
}

const TQRCodeGenerator& Generator() {
    static const auto generator = Version40Generator();
    return *generator;
}

int64_t Side(int32_t dotSize) { return int64_t{dotSize} * Generator().Columns(); }

uint64_t BmpFileBytes(int32_t dotSize) {
    const uint64_t rowBytes = (static_cast<uint64_t>(Side(dotSize)) * 3 + 3) & ~uint64_t{3};
    return 54 + rowBytes * static_cast<uint64_t>(Side(dotSize));
}

void Build(TRasterBitmap& bitmap, int32_t dotSize) {
    MakeQRBitmap(bitmap, dotSize, Generator(), clWhite, clBlack, 0);
}

void Save(TFormat format, const fs::path& file, const TRasterBitmap& bitmap) {
    const TPixelView view{bitmap.Width(), bitmap.Height(),
                          reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
    if (format == kBmp)
        SaveBmpFile(file.u16string(), view);
    else
        SaveJpegFile(file.u16string(), view);
}

void Report(benchmark::State& state, int32_t dotSize, int64_t peak, const fs::path& file) {
    const double pixelBytes = static_cast<double>(Side(dotSize) * Side(dotSize) * 4);
    const auto fileBytes = static_cast<double>(fs::file_size(file));
    state.counters["pixel_MB"] = pixelBytes / 1e6;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_ratio"] = static_cast<double>(peak) / pixelBytes;
    state.counters["bmp_share"] = fileBytes / static_cast<double>(BmpFileBytes(dotSize));
    state.SetBytesProcessed(static_cast<int64_t>(fileBytes) * state.iterations());
}

// Args: dot size, format. One save as the dialog does it: for BMP and JPEG build the bitmap,
// write the file, release the bitmap (the peak includes the bitmap itself); PNG and SVG from
// the grid alone.
void BM_BuildAndSave(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const auto format = static_cast<TFormat>(state.range(1));
    const fs::path file = BenchFile(FileName("build", format).c_str());
    const TGeneratorGrid grid(Generator());
    const TSymbolStyle style{dotSize, clWhite, clBlack, 0};
    int64_t peak = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        if (format == kPng) {
            SavePngFile(file.u16string(), grid, style);
        } else if (format == kSvg) {
            SaveSvgFile(file.u16string(), grid, style);
        } else {
            TBenchBitmap bitmap;
            Build(bitmap, dotSize);
            Save(format, file, bitmap);
        }
        peak = std::max(peak, meter.PeakGrowth());
    }
    Report(state, dotSize, peak, file);
}

// Args: dot size, format. Writing a bitmap that is ready; the peak is the writer's own memory.
void BM_Write(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const auto format = static_cast<TFormat>(state.range(1));
    const fs::path file = BenchFile(FileName("write", format).c_str());
    TBenchBitmap bitmap;
    Build(bitmap, dotSize);
    int64_t peak = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        Save(format, file, bitmap);
        peak = std::max(peak, meter.PeakGrowth());
    }
    Report(state, dotSize, peak, file);
}

// Arg: dot size. The baseline: as many bytes as that BMP file, from a ready buffer, written in
// one piece to a file on the same disk.
void BM_WriteReadyBuffer(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const fs::path file = BenchFile("ready.bin");
    const std::vector<char> buffer(BmpFileBytes(dotSize), 'Q');
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.close();
        if (!out) state.SkipWithError("cannot write the baseline file");
    }
    state.counters["file_MB"] = static_cast<double>(buffer.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(buffer.size()) * state.iterations());
}

void Cases(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); }

BENCHMARK(BM_WriteReadyBuffer)->Arg(10)->Apply(Cases);
BENCHMARK(BM_Write)->Args({10, kBmp})->Args({10, kJpeg})->Apply(Cases);
BENCHMARK(BM_BuildAndSave)
    ->Args({10, kBmp})
    ->Args({10, kJpeg})
    ->Args({10, kPng})
    ->Args({10, kSvg})
    ->Apply(Cases);
BENCHMARK(BM_WriteReadyBuffer)->Arg(100)->Apply(Cases)->Iterations(5);
BENCHMARK(BM_Write)->Args({100, kBmp})->Args({100, kJpeg})->Apply(Cases)->Iterations(3);
BENCHMARK(BM_BuildAndSave)
    ->Args({100, kBmp})
    ->Args({100, kJpeg})
    ->Args({100, kPng})
    ->Args({100, kSvg})
    ->Apply(Cases)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
