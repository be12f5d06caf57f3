#pragma once
// Peak memory of one piece of work: the growth of the process's peak resident set (its peak
// working set on Windows) over what was resident when the meter was started.
//
// Linux resets the peak through /proc/self/clear_refs, so every measurement stands on its own.
// Windows (and Wine) cannot reset it: there a figure is only meaningful for the first and
// largest case of a run, so run one case at a time with --benchmark_filter.

#include <cstdint>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>
#else
#include <malloc.h>
#endif

class TMemoryMeter {
public:
    TMemoryMeter() { Start(); }

    void Start() {
        ResetPeak();
        start_ = Resident();
    }

    // Bytes above the starting point at the highest moment since Start.
    int64_t PeakGrowth() const {
        return static_cast<int64_t>(Peak()) - static_cast<int64_t>(start_);
    }

private:
#ifdef _WIN32
    static PROCESS_MEMORY_COUNTERS Counters() {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters;
    }
    static void ResetPeak() {}
    static uint64_t Resident() { return Counters().WorkingSetSize; }
    static uint64_t Peak() { return Counters().PeakWorkingSetSize; }
#else
    static void ResetPeak() {
        // Heap pages freed earlier would otherwise be reused without showing as growth.
        malloc_trim(0);
        if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", file);
            std::fclose(file);
        }
    }
    // A "VmRSS:" or "VmHWM:" line of /proc/self/status, in bytes.
    static uint64_t Status(const char* key) {
        unsigned long long kib = 0;
        if (std::FILE* file = std::fopen("/proc/self/status", "r")) {
            char line[256];
            const size_t length = std::char_traits<char>::length(key);
            while (std::fgets(line, sizeof line, file))
                if (std::char_traits<char>::compare(line, key, length) == 0)
                    std::sscanf(line + length, "%llu", &kib);
            std::fclose(file);
        }
        return kib * 1024;
    }
    static uint64_t Resident() { return Status("VmRSS:"); }
    static uint64_t Peak() { return Status("VmHWM:"); }
#endif

    uint64_t start_ = 0;
};
