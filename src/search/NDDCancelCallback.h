// Tells the discoveries and queries of one search object whether to go on. Any thread may cancel.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>

#include "Cmn/Common/ISCallback.h"

namespace search {

// How long a search or a query waits before it asks again.
inline constexpr uint32_t kCancelPollMs = 250;

class NDDCancelCallback : public QuorvelFramework::Common::ISCallback {
public:
    using Clock = std::chrono::steady_clock;

    explicit NDDCancelCallback(std::stop_token stop) : m_stop(std::move(stop)) {}

    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool IsCancelled() const { return m_cancelled || m_stop.stop_requested() || IsPastDeadline(); }

    // From `deadline` on, and until `ClearDeadline`, everything counts as cancelled; the flag and the stop token
    // stay as they are.
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline.time_since_epoch().count(); }
    void ClearDeadline() { m_deadline = kNoDeadline; }

    bool shouldContinue(const QuorvelFramework::Common::SCallbackProgress& /*progress*/) override {
        return !IsCancelled();
    }

private:
    static constexpr Clock::rep kNoDeadline = std::numeric_limits<Clock::rep>::max();

    bool IsPastDeadline() const {
        const Clock::rep deadline = m_deadline;
        return deadline != kNoDeadline && Clock::now().time_since_epoch().count() >= deadline;
    }

    std::atomic<bool> m_cancelled = false;
    std::atomic<Clock::rep> m_deadline = kNoDeadline;
    std::stop_token m_stop;
};

}  // namespace search
