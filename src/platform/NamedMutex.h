// Holds a mutex that processes share by its name.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>

#include "platform/Handle.h"

namespace platform {

class [[nodiscard]] NamedMutexLock {
public:
    // A mutex whose owner died counts as taken: stored files are replaced whole, so nothing is left half-written.
    NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout);
    // A stop ends the wait.
    NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout, const std::stop_token& stop);
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    ~NamedMutexLock();

    // False when the mutex could not be made, or was not free in time.
    explicit operator bool() const { return m_held; }

private:
    Handle m_mutex;
    bool m_held = false;
};

}  // namespace platform
