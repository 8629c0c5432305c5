#include "search/SideBySide.h"

#include <atomic>
#include <utility>

#include "platform/ScopeExit.h"

namespace search {
namespace {

// The threads of all the searches of the process.
std::atomic<size_t> g_threadsInProcess = 0;

// Never waits: a search that would wait for another's threads could wait for ever where each waits for the other's.
bool TakeThreadOfProcess() {
    size_t running = g_threadsInProcess;
    while (running < kMostSideBySideInProcess) {
        if (g_threadsInProcess.compare_exchange_weak(running, running + 1)) {
            return true;
        }
    }
    return false;
}

void GiveBackThreadOfProcess() {
    --g_threadsInProcess;
}

// A thread of the process's, given back on every way out unless a thread that gives it back itself has started.
class ThreadOfProcess {
public:
    ThreadOfProcess() : m_taken(TakeThreadOfProcess()) {}
    ThreadOfProcess(const ThreadOfProcess&) = delete;
    ThreadOfProcess& operator=(const ThreadOfProcess&) = delete;
    ~ThreadOfProcess() {
        if (m_taken) {
            GiveBackThreadOfProcess();
        }
    }

    explicit operator bool() const { return m_taken; }
    void HandOver() { m_taken = false; }

private:
    bool m_taken;
};

}  // namespace

SideBySide::SideBySide(size_t mostThreads) : m_mostThreads(mostThreads) {
    // So that keeping a thread that has started cannot fail.
    m_threads.reserve(mostThreads);
}

SideBySide::~SideBySide() {
    try {
        Finish();
    } catch (...) {
        // The owner goes away early because of an exception of its own, which matters more.
    }
    // Finish may have left before its joins, when a thread could not be made.
    JoinThreads();
}

void SideBySide::Add(std::function<void()> piece) {
    {
        const std::lock_guard lock(m_lock);
        if (m_failed) {
            return;
        }
        m_waiting.push_back(std::move(piece));
        m_changed.notify_one();
    }
    Grow();
}

void SideBySide::Grow() {
    {
        const std::lock_guard lock(m_lock);
        if (m_failed || m_idle >= m_waiting.size() || m_threads.size() >= m_mostThreads) {
            return;
        }
    }
    ThreadOfProcess taken;
    if (!taken) {
        return;
    }
    platform::Thread thread(
        [this] {
            const platform::ScopeExit giveBack(GiveBackThreadOfProcess);
            TakeTurns(false);
        },
        kSideBySideStack);
    if (thread) {
        taken.HandOver();
        m_threads.push_back(std::move(thread));
    }
}

void SideBySide::Finish() {
    {
        const std::lock_guard lock(m_lock);
        m_finishing = true;
        m_changed.notify_all();
    }
    // The threads that others' searches left it, or none, would otherwise be all that works on it.
    for (Grow(); m_threads.size() < m_mostThreads; Grow()) {
        const std::function<void()> piece = NextPiece(true);
        if (!piece) {
            break;
        }
        Run(piece);
    }
    JoinThreads();
    const std::lock_guard lock(m_lock);
    if (const std::exception_ptr failure = std::exchange(m_failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void SideBySide::JoinThreads() {
    // Not Join: the pieces never need this thread's windows, and a host's must not be served inside its call.
    for (platform::Thread& thread : m_threads) {
        thread.JoinWithoutMessages();
    }
    m_threads.clear();
}

void SideBySide::TakeTurns(bool untilNoneWaits) {
    while (const std::function<void()> piece = NextPiece(untilNoneWaits)) {
        Run(piece);
    }
}

void SideBySide::Run(const std::function<void()>& piece) {
    try {
        piece();
    } catch (...) {
        std::deque<std::function<void()>> dropped;
        const std::lock_guard lock(m_lock);
        if (!m_failed) {
            m_failed = true;
            m_failure = std::current_exception();
            dropped.swap(m_waiting);
        }
        m_changed.notify_all();
    }
}

std::function<void()> SideBySide::NextPiece(bool untilNoneWaits) {
    std::unique_lock lock(m_lock);
    ++m_idle;
    m_changed.wait(lock, [&] { return untilNoneWaits || m_finishing || m_failed || !m_waiting.empty(); });
    --m_idle;
    if (m_failed || m_waiting.empty()) {
        return {};
    }
    std::function<void()> piece = std::move(m_waiting.front());
    m_waiting.pop_front();
    return piece;
}

}  // namespace search
