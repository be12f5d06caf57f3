#pragma once
// What the fuzz targets share: a failed check that stops the run, and numbers drawn from the
// fuzzer's bytes with a bias towards the edges where arithmetic breaks.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

// A broken invariant: says which and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : CheckFailed(#condition, __FILE__, __LINE__))

// Mostly small values near zero, sometimes values near the type's ends or near 2^30 (where
// doubling overflows), sometimes anything.
template <typename T>
T EdgyInteger(FuzzedDataProvider& in, T smallLow, T smallHigh) {
    using Limits = std::numeric_limits<T>;
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            return static_cast<T>(Limits::max() - in.ConsumeIntegralInRange<T>(0, 1000));
        case 1:
            return static_cast<T>(Limits::min() + in.ConsumeIntegralInRange<T>(0, 1000));
        case 2: {
            const T around = static_cast<T>(T{1} << (sizeof(T) * 8 - 2));
            const T offset = in.ConsumeIntegralInRange<T>(-1000, 1000);
            return static_cast<T>(in.ConsumeBool() ? around + offset : -around + offset);
        }
        case 3:
            return in.ConsumeIntegral<T>();
        default:
            return in.ConsumeIntegralInRange<T>(smallLow, smallHigh);
    }
}
