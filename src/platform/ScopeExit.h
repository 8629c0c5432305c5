// Runs a step on every way out of a scope, for clean-up that has no handle to own.
#pragma once

#include <utility>

namespace platform {

template <typename Step>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Step step) : m_step(std::move(step)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (m_armed) {
            m_step();
        }
    }

    void Dismiss() { m_armed = false; }

private:
    Step m_step;
    bool m_armed = true;
};

}  // namespace platform
