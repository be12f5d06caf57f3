// The time from a menu command to its dialog on the screen in the real Notepad++: the QR
// dialog for a version 1 and a version 40 text, at its first opening in an editor and when it
// opens again, beside the editor's own Find dialog at its first opening (which builds the
// dialog from its resources). Every case starts a fresh editor (not timed); run with random
// interleaving so that the cases alternate and share the machine's ups and downs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "EditorSession.h"

namespace {

constexpr WPARAM kFindCommand = 43001;  // the editor's Search > Find...
constexpr DWORD kWaitMs = 10000;

const std::string& TextOfVersion(int version) {
    // 17 bytes fill a version 1 symbol at level L; 2,900 need version 40.
    static const std::string v1 = "Pixelgram, v1 QR!";
    static const std::string v40(2900, 'a');
    return version == 1 ? v1 : v40;
}

// A visible top-level window of the editor's process with that caption.
HWND VisibleWindow(editor::TEditor& npp, const wchar_t* caption) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, caption)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == npp.ProcessId() && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

// Posts the command and returns the seconds until the window is visible, with the window.
std::optional<double> TimeToWindow(editor::TEditor& npp, WPARAM command, const wchar_t* caption,
                                   HWND& window) {
    const auto start = std::chrono::steady_clock::now();
    PostMessageW(npp.MainWindow(), WM_COMMAND, command, 0);
    const auto end = start + std::chrono::milliseconds(kWaitMs);
    while ((window = VisibleWindow(npp, caption)) == nullptr) {
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        Sleep(0);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool CloseAndWait(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
    return !IsWindowVisible(window);
}

// A fresh editor with the text selected in a new document; nothing when it did not come up.
std::unique_ptr<editor::TEditor> EditorWithSelection(const std::string& text) {
    auto npp = std::make_unique<editor::TEditor>();
    if (!npp->Ready() || !npp->NewDocument("utf8", text) || !npp->Ask({L"select", L"0", L"-1"}))
        npp.reset();
    return npp;
}

void BM_EditorFirstFind(benchmark::State& state) {
    for (auto _ : state) {
        const auto npp = EditorWithSelection(TextOfVersion(1));
        if (!npp) return state.SkipWithError("the editor did not come up");
        HWND find = nullptr;
        const std::optional<double> seconds = TimeToWindow(*npp, kFindCommand, L"Find", find);
        if (!seconds) return state.SkipWithError("no Find dialog");
        state.SetIterationTime(*seconds);
        CloseAndWait(find);
    }
}
BENCHMARK(BM_EditorFirstFind)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Arg: the symbol's version (1 or 40); the second arg 1 times the second opening.
void BM_QrDialogOpening(benchmark::State& state) {
    const std::string& text = TextOfVersion(static_cast<int>(state.range(0)));
    const bool again = state.range(1) != 0;
    for (auto _ : state) {
        const auto npp = EditorWithSelection(text);
        if (!npp) return state.SkipWithError("the editor did not come up");
        const WPARAM encode =
            static_cast<WPARAM>(npp->PixelgramCommand("&Encode selection to QR code"));
        HWND dialog = nullptr;
        std::optional<double> seconds = TimeToWindow(*npp, encode, L"QR Code", dialog);
        if (seconds && again) {
            if (!CloseAndWait(dialog)) return state.SkipWithError("the dialog did not close");
            seconds = TimeToWindow(*npp, encode, L"QR Code", dialog);
        }
        if (!seconds) return state.SkipWithError("no QR dialog");
        state.SetIterationTime(*seconds);
        CloseAndWait(dialog);
    }
}
BENCHMARK(BM_QrDialogOpening)
    ->ArgNames({"version", "again"})
    ->ArgsProduct({{1, 40}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
