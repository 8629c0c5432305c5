// A millisecond stopwatch on the system's tick counter. It starts when it is made.
#pragma once

#include "platform/Windows.h"

#include <cstdint>

namespace QuorvelFramework {

class SStopwatch {
public:
    // Right across a wrap of the counter too, since the difference is unsigned.
    std::uint32_t elapsedMs() const { return GetTickCount() - m_start; }

    // What is left of a time limit; 0 once it has passed.
    std::uint32_t remainingMs(std::uint32_t limitMs) const {
        const std::uint32_t elapsed = elapsedMs();
        return elapsed < limitMs ? limitMs - elapsed : 0;
    }

private:
    std::uint32_t m_start = GetTickCount();
};

}  // namespace QuorvelFramework
