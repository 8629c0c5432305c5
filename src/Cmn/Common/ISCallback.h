// The callback through which the caller of a long operation can cancel it.
#pragma once

#include <cstdint>

namespace QuorvelFramework::Common {

// A search can't tell how far it has come, so it fills in only the time.
struct SCallbackProgress {
    std::uint32_t done = 0;
    std::uint32_t elapsedMs = 0;
    std::uint32_t total = 0;
};

class ISCallback {
public:
    virtual ~ISCallback() = default;

    // False ends the operation at once.
    virtual bool shouldContinue(const SCallbackProgress& progress) = 0;
};

}  // namespace QuorvelFramework::Common
