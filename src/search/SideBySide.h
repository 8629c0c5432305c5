// Runs pieces of work that wait on the network on a few threads, so that a device that is slow to answer, or silent,
// holds up only its own piece and none of the others.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Thread.h"

namespace search {

// Each thread has a socket open while it asks, so there are never more for one search. With that many, a search among
// 50 printers that answer 50 ms late asks all of them in two rounds.
inline constexpr size_t kMostSideBySide = 32;

// Nor more for all the searches of a process together, which hosts run on several threads at once: two at full width.
// A search that finds them all taken runs its pieces on its caller's thread, so that none waits for another.
inline constexpr size_t kMostSideBySideInProcess = 2 * kMostSideBySide;

// The stack that each of these threads reserves, in place of the host's, which may be tens of megabytes. A record's
// queries were seen 6 KiB deep among printers, 12 KiB with logging at its most (tests/e2e/LargeStackTest.cpp); the
// rest is room for the system's own code under them, which differs between versions of Windows.
inline constexpr size_t kSideBySideStack = 256 * 1024;

class SideBySide {
public:
    explicit SideBySide(size_t mostThreads = kMostSideBySide);
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;
    // Waits as `Finish` does, but an exception of a piece goes unseen.
    ~SideBySide();

    // The piece starts as soon as a thread is free; a new thread is started for it while fewer than `mostThreads`
    // run, and the process has fewer than `kMostSideBySideInProcess`. Otherwise it waits for one, or for `Finish`.
    void Add(std::function<void()> piece);

    // Waits until every piece has ended, then throws the first exception that one threw; no piece starts after an
    // exception. Nothing may be added afterwards. While fewer than `mostThreads` run, the caller runs pieces too. It
    // serves no messages meanwhile: on a host's window thread, none of the host's window procedures runs inside.
    void Finish();

private:
    // Without `untilNoneWaits`, a thread waits for more until `Finish`.
    void TakeTurns(bool untilNoneWaits);
    std::function<void()> NextPiece(bool untilNoneWaits);
    void Run(const std::function<void()>& piece);
    // Starts one more thread when a piece waits that no idle thread will take, and the bounds allow it.
    void Grow();
    void JoinThreads();

    const size_t m_mostThreads;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_waiting;
    size_t m_idle = 0;  // Threads that wait for a piece
    bool m_finishing = false;
    bool m_failed = false;
    std::exception_ptr m_failure;             // Until `Finish` throws it
    std::vector<platform::Thread> m_threads;  // Only the thread that adds and finishes touches it.
};

}  // namespace search
