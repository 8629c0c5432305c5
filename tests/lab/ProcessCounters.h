// What a process holds of the system, read from its own counters, so that a test can see a leak of threads, handles or
// memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace lab {

struct ProcessCounters {
    size_t handles = 0;
    size_t privateBytes = 0;  // The memory committed to the process alone: heaps, stacks, the library's allocations
    int threads = 0;
};

ProcessCounters CurrentCounters();

// The counters once the process has no more threads than at `before`, or as they are after `kLongestSettling`. The
// system's pools keep a worker for a while after its work is done, more of them on a busy machine, and under Wine each
// one's whole stack counts as committed: a reading taken while one lingers would see a megabyte that no call kept.
ProcessCounters SettledCounters(const ProcessCounters& before);

// The threads of this process, as the system lists them.
int CountThreads();

// A lock's first contention gives it an event of its own, for good, so a few handles may come after a warm-up. A
// leak grows with the calls instead: by hundreds over a thousand of them.
constexpr size_t kHandleSlack = 8;
constexpr size_t kMemoryGrowthLimit = 1 << 20;

// While it lives, a thread of its own samples the process's private bytes, so that a test sees the most that a call
// held at once, not only what it left.
class MemoryPeak {
public:
    MemoryPeak();
    ~MemoryPeak();
    MemoryPeak(const MemoryPeak&) = delete;
    MemoryPeak& operator=(const MemoryPeak&) = delete;

    // Beyond what the process held when the sampling began.
    size_t MostGrowth() const;

private:
    size_t m_start;
    std::atomic<size_t> m_most;
    std::atomic<bool> m_stop = false;
    std::thread m_sampler;
};

// The address space that the process has taken, committed or only reserved, as most of a thread's stack is. A 32-bit
// host has 2 GiB of it.
size_t ReservedAddressSpace();

// What grew from one reading to a later one by more than steady use allows, as text; empty when nothing did.
std::string Growth(const ProcessCounters& before, const ProcessCounters& after);

}  // namespace lab
