// What a process holds of the system, read from its own counters, so that a test can see a leak of threads, handles or
// memory.
#pragma once

#include <cstddef>
#include <string>

namespace lab {

struct ProcessCounters {
    size_t handles = 0;
    size_t privateBytes = 0;  // The memory committed to the process alone: heaps, stacks, the library's allocations
};

ProcessCounters CurrentCounters();

// The threads of this process, as the system lists them.
int CountThreads();

// A lock's first contention gives it an event of its own, for good, so a few handles may come after a warm-up. A
// leak grows with the calls instead: by hundreds over a thousand of them.
constexpr size_t kHandleSlack = 8;
constexpr size_t kMemoryGrowthLimit = 1 << 20;

// What grew from one reading to a later one by more than steady use allows, as text; empty when nothing did.
std::string Growth(const ProcessCounters& before, const ProcessCounters& after);

}  // namespace lab
