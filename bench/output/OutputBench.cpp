// Saving and copying a version-40 symbol (185 modules) at dot sizes 10 and 100: BMP, JPEG, PNG
// and SVG files written straight from the symbol, and (in the Windows program, run under Wine)
// the clipboard's copy. Beside them, as they were made before: BMP and JPEG through a whole
// bitmap (natively the raster bitmap, on Windows the DIB section the dialog used), and the
// copy as a 24-bit DIB packed from such a bitmap; and the same number of bytes as the BMP file
// written from a ready buffer to the same disk. Counters: the picture's pixel bytes as a
// 32-bit bitmap, the file's bytes, its size as a share of the BMP file's, and the peak memory
// growth of one save or copy. Targets: every save and copy at dot size 100 under 64 MB at
// its peak, in no more time than the whole bitmap took; a PNG file at most 1/20 of the BMP's
// size (bmp_share <= 0.05).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BmpFile.h"
#include "JpegFile.h"
#include "MakeQRBitmap.h"
#include "MemoryMeter.h"
#include "PngFile.h"
#include "RenderErrors.h"
#include "SvgFile.h"
#include "Version40Grid.h"

#ifdef _WIN32
#include "DibBitmap.h"
#include "QROutput.h"
#include "WinGuards.h"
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

void Report(benchmark::State& state, int32_t dotSize, int64_t peak, double outputBytes) {
    const double pixelBytes = static_cast<double>(Side(dotSize) * Side(dotSize) * 4);
    state.counters["pixel_MB"] = pixelBytes / 1e6;
    state.counters["file_MB"] = outputBytes / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["bmp_share"] = outputBytes / static_cast<double>(BmpFileBytes(dotSize));
    state.SetBytesProcessed(static_cast<int64_t>(outputBytes) * state.iterations());
}

// Args: dot size, format. One save as the dialog makes it, straight from the symbol.
void BM_Save(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const auto format = static_cast<TFormat>(state.range(1));
    const fs::path file = BenchFile(FileName("save", format).c_str());
    const std::u16string name = file.u16string();
    const TGeneratorGrid grid(Generator());
    const TSymbolStyle style{dotSize, clWhite, clBlack, 0};
    int64_t peak = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        switch (format) {
            case kBmp:
                SaveBmpFile(name, grid, style);
                break;
            case kJpeg:
                SaveJpegFile(name, grid, style);
                break;
            case kPng:
                SavePngFile(name, grid, style);
                break;
            case kSvg:
                SaveSvgFile(name, grid, style);
                break;
        }
        peak = std::max(peak, meter.PeakGrowth());
    }
    Report(state, dotSize, peak, static_cast<double>(fs::file_size(file)));
}

// The whole bitmap, as saves and copies were made from before; false, with the error shown,
// where it cannot be had (a 32-bit process refuses 18,500 pixels square).
bool Build(benchmark::State& state, TRasterBitmap& bitmap, int32_t dotSize) {
    try {
        MakeQRBitmap(bitmap, dotSize, Generator(), clWhite, clBlack, 0);
        return true;
    } catch (const EPictureTooLarge&) {
        state.SkipWithError("the whole bitmap is too large for this process");
        return false;
    }
}

// Args: dot size, format (BMP or JPEG). As the files were made before: build the whole
// bitmap, write the file from its pixels, release it (the peak includes the bitmap).
void BM_SaveFromWholeBitmap(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const auto format = static_cast<TFormat>(state.range(1));
    const fs::path file = BenchFile(FileName("whole", format).c_str());
    int64_t peak = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        TBenchBitmap bitmap;
        if (!Build(state, bitmap, dotSize)) break;
        const TPixelView view{bitmap.Width(), bitmap.Height(),
                              reinterpret_cast<const uint8_t*>(bitmap.Pixels()), bitmap.Stride()};
        if (format == kBmp)
            SaveBmpFile(file.u16string(), view);
        else
            SaveJpegFile(file.u16string(), view);
        peak = std::max(peak, meter.PeakGrowth());
    }
    if (state.error_occurred()) return;
    Report(state, dotSize, peak, static_cast<double>(fs::file_size(file)));
}

#ifdef _WIN32
// The clipboard's CF_DIB: its size in bytes; emptied afterwards, so the memory is given back.
double TakeClipboardDibBytes() {
    double bytes = 0;
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_DIB)) bytes = static_cast<double>(GlobalSize(data));
        EmptyClipboard();
        CloseClipboard();
    }
    return bytes;
}

// Arg: dot size. A copy as the dialog makes it: the two-colour DIB, the PNG and the metafile,
// all on the clipboard until it is emptied after the measurement.
void BM_Copy(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    const TGeneratorGrid grid(Generator());
    const TQROutputOptions options{dotSize, clWhite, clBlack, 0, qdmBitmap};
    int64_t peak = 0;
    double dibBytes = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        CopyQRCodeToClipboard(grid, options);
        peak = std::max(peak, meter.PeakGrowth());
        dibBytes = TakeClipboardDibBytes();
    }
    Report(state, dotSize, peak, dibBytes);
}

// Arg: dot size. The copy's bitmap as it was made before: the whole 32-bit bitmap, packed into
// a 24-bit CF_DIB for the clipboard.
void BM_CopyFromWholeBitmap(benchmark::State& state) {
    const auto dotSize = static_cast<int32_t>(state.range(0));
    int64_t peak = 0;
    double dibBytes = 0;
    for (auto _ : state) {
        TMemoryMeter meter;
        {
            TBenchBitmap bitmap;
            if (!Build(state, bitmap, dotSize)) break;
            const int32_t width = bitmap.Width(), height = bitmap.Height();
            const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
            TGlobalMemory memory(sizeof(BITMAPINFOHEADER) + rowBytes * static_cast<size_t>(height));
            const TGlobalLock lock(memory.Handle());
            if (!lock.Data()) {
                state.SkipWithError("no memory for the 24-bit DIB");
                break;
            }
            BITMAPINFOHEADER header{};
            header.biSize = sizeof header;
            header.biWidth = width;
            header.biHeight = height;
            header.biPlanes = 1;
            header.biBitCount = 24;
            std::memcpy(lock.Data(), &header, sizeof header);
            unsigned char* out = lock.Data() + sizeof header;
            for (int32_t y = height - 1; y >= 0; --y, out += rowBytes) {
                const auto* src = reinterpret_cast<const unsigned char*>(bitmap.Pixels()) +
                                  static_cast<size_t>(y) * static_cast<size_t>(bitmap.Stride());
                for (int32_t x = 0; x < width; ++x) std::memcpy(out + x * 3, src + x * 4, 3);
            }
            if (OpenClipboard(nullptr)) {
                EmptyClipboard();
                if (SetClipboardData(CF_DIB, memory.Handle())) memory.Release();
                CloseClipboard();
            }
        }
        peak = std::max(peak, meter.PeakGrowth());
        dibBytes = TakeClipboardDibBytes();
    }
    if (state.error_occurred()) return;
    Report(state, dotSize, peak, dibBytes);
}
#endif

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

void Formats(benchmark::internal::Benchmark* b, int dotSize) {
    for (int format : {kBmp, kJpeg, kPng, kSvg}) b->Args({dotSize, format});
}

BENCHMARK(BM_WriteReadyBuffer)->Arg(10)->Apply(Cases);
BENCHMARK(BM_Save)->Apply([](auto* b) { Formats(b, 10); }) -> Apply(Cases);
BENCHMARK(BM_SaveFromWholeBitmap)->Args({10, kBmp})->Args({10, kJpeg})->Apply(Cases);
BENCHMARK(BM_WriteReadyBuffer)->Arg(100)->Apply(Cases)->Iterations(3);
BENCHMARK(BM_Save)->Apply([](auto* b) { Formats(b, 100); }) -> Apply(Cases) -> Iterations(3);
BENCHMARK(BM_SaveFromWholeBitmap)
    ->Args({100, kBmp})
    ->Args({100, kJpeg})
    ->Apply(Cases)
    ->Iterations(3);
#ifdef _WIN32
BENCHMARK(BM_Copy)->Arg(10)->Apply(Cases);
BENCHMARK(BM_CopyFromWholeBitmap)->Arg(10)->Apply(Cases);
BENCHMARK(BM_Copy)->Arg(100)->Apply(Cases)->Iterations(3);
BENCHMARK(BM_CopyFromWholeBitmap)->Arg(100)->Apply(Cases)->Iterations(3);
#endif

}  // namespace

BENCHMARK_MAIN();
