// Reading QR codes: a version-1 and a version-40 symbol alone, a 1920 × 1080 and a 3840 × 2160
// screen with a symbol and without one (every retry runs), and the dialog's read-back of a
// version-40 symbol after a change (drawn at a reduced dot size, made grey, read). The reader
// stands beside zbar's single plain pass over the same grey pictures (the Zbar cases), the
// peer its passes are measured against. Counters: pixels, symbols found, and the peak memory
// of one read.
// Natively as decode_bench; for Windows decode_win_bench, run by hand under Wine (memory
// figures there need one case per run, --benchmark_filter).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "GreyPicture.h"
#include "MakeQRBitmap.h"
#include "MemoryMeter.h"
#include "QRCodeGenerator.h"
#include "QrReader.h"
#include "ZbarQrScan.h"

namespace {

void Encode(TQRCodeGenerator& generator, const std::u16string& text) {
    generator.BeginUpdate();
    generator.SetData(text);
    generator.SetEncoding(4);
    generator.EndUpdate(true);
}

std::u16string TextOfVersion(int version) {
    // Byte mode at level L: version 1 holds 17 bytes, version 40 holds 2953.
    return std::u16string(version == 1 ? 17 : version == 5 ? 100 : 2900, u'x');
}

// A desktop-like picture: windows of different greys with rows of word-like marks, and the
// symbol at 3 pixels a module somewhere in it when asked.
TGreyPicture Screen(int32_t width, int32_t height, bool withSymbol) {
    std::mt19937 random(1080);
    TGreyPicture screen;
    screen.Width = width;
    screen.Height = height;
    screen.Pixels.assign(static_cast<size_t>(width) * height, 200);
    auto fill = [&screen](int32_t x0, int32_t y0, int32_t w, int32_t h, uint8_t grey) {
        for (int32_t y = std::max(y0, 0); y < std::min(y0 + h, screen.Height); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x0 + w, screen.Width); ++x)
                screen.Pixels[static_cast<size_t>(y) * screen.Width + x] = grey;
    };
    for (int window = 0; window < 12; ++window) {
        const int32_t x = random() % width, y = random() % height;
        const int32_t w = 300 + random() % (width / 2), h = 200 + random() % (height / 2);
        fill(x, y, w, h, static_cast<uint8_t>(180 + random() % 76));
        for (int32_t line = y + 30; line < y + h - 10; line += 18)
            for (int32_t word = x + 10; word < x + w - 60; word += 40 + random() % 30)
                fill(word, line, 20 + random() % 30, 9, static_cast<uint8_t>(random() % 90));
    }
    if (withSymbol) {
        TQRCodeGenerator generator;
        Encode(generator, TextOfVersion(5));
        const int32_t x0 = width / 3, y0 = height / 3, scale = 3;
        for (int32_t r = 0; r < generator.Rows(); ++r)
            for (int32_t c = 0; c < generator.Columns(); ++c)
                fill(x0 + c * scale, y0 + r * scale, scale, scale,
                     generator.IsDark(r, c) ? 0 : 255);
    }
    return screen;
}

TGreyPicture SymbolAlone(int version) {
    TQRCodeGenerator generator;
    Encode(generator, TextOfVersion(version));
    TGreyPicture picture;
    picture.Width = picture.Height = generator.Columns() * 4;
    picture.Pixels.resize(static_cast<size_t>(picture.Width) * picture.Height);
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x)
            picture.Pixels[static_cast<size_t>(y) * picture.Width + x] =
                generator.IsDark(y / 4, x / 4) ? 0 : 255;
    return picture;
}

void Read(benchmark::State& state, const TGreyPicture& picture) {
    size_t found = 0;
    for (auto _ : state) found = ReadQRCodes(picture).size();
    TMemoryMeter meter;
    ReadQRCodes(picture);
    state.counters["pixels"] = static_cast<double>(picture.Pixels.size());
    state.counters["symbols"] = static_cast<double>(found);
    state.counters["peak_bytes"] = static_cast<double>(meter.PeakGrowth());
}

void CountSymbol(void* context, const pixelgram_qr_symbol*) { ++*static_cast<size_t*>(context); }

// zbar alone: one pass over the picture as it is.
void ZbarPass(benchmark::State& state, const TGreyPicture& picture) {
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        pixelgram_qr_scan(picture.Pixels.data(), static_cast<unsigned>(picture.Width),
                          static_cast<unsigned>(picture.Height), CountSymbol, &found);
    }
    state.counters["pixels"] = static_cast<double>(picture.Pixels.size());
    state.counters["symbols"] = static_cast<double>(found);
}

void BM_Version1(benchmark::State& state) { Read(state, SymbolAlone(1)); }
void BM_Version40(benchmark::State& state) { Read(state, SymbolAlone(40)); }
void BM_Screen1920x1080(benchmark::State& state) { Read(state, Screen(1920, 1080, true)); }
void BM_Screen1920x1080Empty(benchmark::State& state) { Read(state, Screen(1920, 1080, false)); }
void BM_Screen3840x2160(benchmark::State& state) { Read(state, Screen(3840, 2160, true)); }
void BM_Screen3840x2160Empty(benchmark::State& state) { Read(state, Screen(3840, 2160, false)); }
void BM_ZbarVersion40(benchmark::State& state) { ZbarPass(state, SymbolAlone(40)); }
void BM_ZbarScreen1920x1080(benchmark::State& state) { ZbarPass(state, Screen(1920, 1080, true)); }
void BM_ZbarScreen1920x1080Empty(benchmark::State& state) {
    ZbarPass(state, Screen(1920, 1080, false));
}
void BM_ZbarScreen3840x2160(benchmark::State& state) { ZbarPass(state, Screen(3840, 2160, true)); }
void BM_ZbarScreen3840x2160Empty(benchmark::State& state) {
    ZbarPass(state, Screen(3840, 2160, false));
}

// What the dialog does after each change: the symbol drawn at a dot size of 2, made grey,
// read back.
void BM_DialogReadBackVersion40(benchmark::State& state) {
    TQRCodeGenerator generator;
    Encode(generator, TextOfVersion(40));
    size_t found = 0;
    for (auto _ : state) {
        TRasterBitmap bitmap;
        MakeQRBitmap(bitmap, 2, generator, clWhite, clBlack, 0);
        TGreyPicture grey;
        grey.Width = bitmap.Width();
        grey.Height = bitmap.Height();
        grey.Pixels.resize(static_cast<size_t>(grey.Width) * grey.Height);
        const uint32_t* pixels = bitmap.Pixels();
        for (size_t i = 0; i < grey.Pixels.size(); ++i)
            grey.Pixels[i] =
                GreyOf(static_cast<uint8_t>(pixels[i] >> 16), static_cast<uint8_t>(pixels[i] >> 8),
                       static_cast<uint8_t>(pixels[i]));
        found = ReadQRCodes(grey).size();
    }
    state.counters["symbols"] = static_cast<double>(found);
}

}  // namespace

// The largest first, so that its memory figure stands on its own where the peak cannot be reset.
BENCHMARK(BM_Screen3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen3840x2160Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen1920x1080Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogReadBackVersion40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZbarScreen3840x2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZbarScreen3840x2160Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZbarScreen1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZbarScreen1920x1080Empty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZbarVersion40)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
