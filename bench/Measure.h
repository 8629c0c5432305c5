// Timing for the benchmarks. Each figure is a ratio to something measured in the same run, so that it means the same
// on any machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// The median time of some runs, in seconds.
template <typename Work>
double MedianSeconds(int runs, Work&& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void ReportRatio(const char* what, double seconds, double baselineSeconds, double limit) {
    const double ratio = seconds / baselineSeconds;
    std::printf("%-58s %9.3f ms / %9.3f ms = %5.2f (at most %g: %s)\n", what, seconds * 1000, baselineSeconds * 1000,
                ratio, limit, ratio <= limit ? "met" : "MISSED");
    std::fflush(stdout);
}

}  // namespace bench
