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

// Each thread reserves a stack in the 32-bit host and has a socket open while it asks, so there are never more. With
// that many, a search among 50 printers that answer 50 ms late asks all of them in two rounds.
inline constexpr size_t kMostSideBySide = 32;

class SideBySide {
public:
    explicit SideBySide(size_t mostThreads = kMostSideBySide);
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;
    // Waits as `Finish` does, but an exception of a piece goes unseen.
    ~SideBySide();

    // The piece starts as soon as a thread is free; a new thread is started for it while fewer than `mostThreads`
    // run. Where none can be started, it runs at once on the caller's thread.
    void Add(std::function<void()> piece);

    // Waits until every piece has ended, then throws the first exception that one threw; no piece starts after an
    // exception. Nothing may be added afterwards.
    void Finish();

private:
    // Without `untilNoneWaits`, a thread waits for more until `Finish`.
    void TakeTurns(bool untilNoneWaits);
    std::function<void()> NextPiece(bool untilNoneWaits);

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
