// Tells the discoveries and queries of one search object whether to go on. Any thread may cancel.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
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

    // One run's own: it counts as cancelled when `owner` does, and from `deadline` on, which leaves `owner` and the
    // other runs of the same object as they were. `owner` must outlive it.
    NDDCancelCallback(const NDDCancelCallback& owner, Clock::time_point deadline)
        : m_owner(&owner), m_deadline(deadline) {}

    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool IsCancelled() const {
        return m_cancelled || m_stop.stop_requested() || (m_owner != nullptr && m_owner->IsCancelled()) ||
               Clock::now() >= m_deadline;
    }

    bool shouldContinue(const QuorvelFramework::Common::SCallbackProgress& /*progress*/) override {
        return !IsCancelled();
    }

private:
    std::atomic<bool> m_cancelled = false;
    std::stop_token m_stop;
    const NDDCancelCallback* const m_owner = nullptr;
    const Clock::time_point m_deadline = Clock::time_point::max();
};

}  // namespace search
