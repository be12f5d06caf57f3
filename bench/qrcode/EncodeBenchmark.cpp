// Encoding time of four payloads, through our generator and through libqrencode, in one run
// so that the two can be compared directly:
//   17 bytes at L (version 1), 200 bytes at M (version 10), 2953 bytes at L (version 40) and
//   3057 digits at H (version 40).
// Where libqrencode is not linked (the Windows builds) only our generator is timed.
#include <benchmark/benchmark.h>
#if PIXELGRAM_BENCH_PEER
#include <qrencode.h>
#endif

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "QRCodeGenerator.h"

namespace {

struct TCase {
    int32_t Length;
    uint8_t Level;  // 0 L, 1 M, 2 Q, 3 H
    bool Digits;
    int32_t Version;
};
constexpr TCase kCases[] = {
    {17, 0, false, 1}, {200, 1, false, 10}, {2953, 0, false, 40}, {3057, 3, true, 40}};

// Lower-case letters (byte mode, ISO-8859-1 in our automatic choice) or digits.
std::string PayloadOf(const TCase& c) {
    std::string s;
    for (int32_t i = 0; i < c.Length; ++i) {
        s += c.Digits ? static_cast<char>('0' + i % 10) : static_cast<char>('a' + i % 26);
    }
    return s;
}

void Ours(benchmark::State& state) {
    const TCase& c = kCases[state.range(0)];
    const std::string payload = PayloadOf(c);
    const std::u16string text(payload.begin(), payload.end());
    for (auto _ : state) {
        TQRCodeGenerator generator;
        generator.BeginUpdate();
        generator.SetData(text);
        generator.SetErrorCorrectionLevel(c.Level);
        generator.EndUpdate(true);
        if (generator.Rows() != 4 * c.Version + 17 + 8) throw std::logic_error("wrong version");
        benchmark::DoNotOptimize(generator.IsDark(4, 4));
    }
}

#if PIXELGRAM_BENCH_PEER
void LibQREncode(benchmark::State& state) {
    const TCase& c = kCases[state.range(0)];
    const std::string payload = PayloadOf(c);
    const QRecLevel levels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    for (auto _ : state) {
        QRcode* code =
            c.Digits ? QRcode_encodeString(payload.c_str(), 0, levels[c.Level], QR_MODE_8, 1)
                     : QRcode_encodeData(c.Length,
                                         reinterpret_cast<const unsigned char*>(payload.data()), 0,
                                         levels[c.Level]);
        if (code == nullptr || code->version != c.Version) throw std::logic_error("wrong version");
        benchmark::DoNotOptimize(code->data[0]);
        QRcode_free(code);
    }
}
#endif

// The console report, followed by the ratio of our time to libqrencode's for each case.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "median") continue;
            times_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& theirs = times_["LibQREncode"];
        for (const auto& [args, ours] : times_["Ours"]) {
            const auto peer = theirs.find(args);
            if (peer == theirs.end()) continue;  // filtered out of this run
            GetOutputStream() << "ratio ours/libqrencode " << args << ": " << ours / peer->second
                              << "\n";
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // The two encoders alternate case by case, so that a change in the machine's load between
    // the first and the last case does not bend the ratios.
    for (int64_t c = 0; c < 4; ++c) {
        benchmark::RegisterBenchmark("Ours", Ours)
            ->Arg(c)
            ->ArgName("case")
            ->Unit(benchmark::kMicrosecond);
#if PIXELGRAM_BENCH_PEER
        benchmark::RegisterBenchmark("LibQREncode", LibQREncode)
            ->Arg(c)
            ->ArgName("case")
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
