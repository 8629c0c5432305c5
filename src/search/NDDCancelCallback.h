// Tells the discoveries and queries of one search object whether to go on. Any thread may cancel.
#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>
#include <utility>

#include "Cmn/Common/ISCallback.h"

namespace search {

// How long a search or a query waits before it asks again.
inline constexpr uint32_t kCancelPollMs = 250;

class NDDCancelCallback : public QuorvelFramework::Common::ISCallback {
public:
    explicit NDDCancelCallback(std::stop_token stop) : m_stop(std::move(stop)) {}

    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool IsCancelled() const { return m_cancelled || m_stop.stop_requested(); }

    bool shouldContinue(const QuorvelFramework::Common::SCallbackProgress& /*progress*/) override {
        return !IsCancelled();
    }

private:
    std::atomic<bool> m_cancelled = false;
    std::stop_token m_stop;
};

}  // namespace search
