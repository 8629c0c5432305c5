#include "search/SideBySide.h"

#include <utility>

namespace search {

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
}

void SideBySide::Add(std::function<void()> piece) {
    {
        const std::lock_guard lock(m_lock);
        if (m_failed) {
            return;
        }
        m_waiting.push_back(std::move(piece));
        if (m_idle > 0 || m_threads.size() >= m_mostThreads) {
            m_changed.notify_one();
            return;
        }
    }
    if (platform::Thread thread([this] { TakeTurns(false); }); thread) {
        m_threads.push_back(std::move(thread));
    } else if (m_threads.empty()) {
        TakeTurns(true);
    }
}

void SideBySide::Finish() {
    {
        const std::lock_guard lock(m_lock);
        m_finishing = true;
        m_changed.notify_all();
    }
    if (m_threads.empty()) {
        TakeTurns(true);
    }
    m_threads.clear();  // Joins them.
    const std::lock_guard lock(m_lock);
    if (const std::exception_ptr failure = std::exchange(m_failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void SideBySide::TakeTurns(bool untilNoneWaits) {
    while (const std::function<void()> piece = NextPiece(untilNoneWaits)) {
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
