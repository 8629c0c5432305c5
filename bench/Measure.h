// Timing for the benchmarks. Each figure is a ratio to something measured in the same run, so that it means the same
// on any machine. A figure outside its limit says "MISSED" in its line: `make bench` goes on with the other figures
// and benchmarks, then fails and lists every such line.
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

// What a ratio is held to: the figure that it must hold, and the noise that the median of one run shows between runs
// on the lab's shared machine, so that a build that holds the figure is not reported as missing it by chance.
// docs/benchmarks.md says where each figure comes from and how its noise was measured.
struct Limit {
    double target;
    double noise;

    double Bound() const { return target + noise; }
};

// The machine's load over the last minute, as Linux counts it, or -1 where it can't be read. Some figures move with
// it: a baseline that is mostly waiting doesn't slow down with the machine, while the work measured against it does.
inline double MachineLoad() {
    double load = -1;
    if (std::FILE* file = std::fopen("Z:\\proc\\loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) {
            load = -1;
        }
        std::fclose(file);
    }
    return load;
}

// The load below which the noise of the figures that move with it was taken: a miss above it says little.
constexpr double kQuietLoad = 4;

// The last line of every benchmark. A Windows program that dies of an exception can end with status 0 all the same,
// so scripts/bench takes one whose output lacks this line for one that failed.
inline constexpr char kClosingLine[] = "bench: every figure has been measured";

inline int Close() {
    std::printf("%s\n", kClosingLine);
    std::fflush(stdout);
    return 0;
}

inline void ReportRatio(const char* what, double seconds, double baselineSeconds, Limit limit) {
    const double ratio = seconds / baselineSeconds;
    const double load = MachineLoad();
    std::printf("%-58s %9.3f ms / %9.3f ms = %5.2f (target %g, noise %g: %s; load %.1f%s)\n", what, seconds * 1000,
                baselineSeconds * 1000, ratio, limit.target, limit.noise, ratio <= limit.Bound() ? "met" : "MISSED",
                load, load > kQuietLoad ? ", above that of the noise" : "");
    std::fflush(stdout);
}

}  // namespace bench
