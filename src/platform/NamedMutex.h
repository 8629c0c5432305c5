// Holds a mutex that processes share by its name.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/Handle.h"

namespace platform {

// The name of a mutex made from a text that a host or a path supplies. A backslash would make the system look for a
// folder of its object namespace, which there isn't, so each one becomes an underscore: "C:_APPS_HOST.EXE".
std::wstring MutexNameOf(std::wstring_view text);

class [[nodiscard]] NamedMutexLock {
public:
    // A mutex whose owner died counts as taken: stored files are replaced whole, so nothing is left half-written.
    NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout);
    // Made with these rights for others, where the system's default gives them to the user and the system alone.
    NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout, SECURITY_ATTRIBUTES* security);
    // A stop ends the wait.
    NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout, const std::stop_token& stop);
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    ~NamedMutexLock();

    // False when the mutex could not be made, or was not free in time.
    explicit operator bool() const { return m_error == ERROR_SUCCESS; }

    // ERROR_SUCCESS while it is held; WAIT_TIMEOUT when another held it for the whole wait, or a stop came first.
    // Anything else is why the mutex could not be made or waited for, such as ERROR_INVALID_HANDLE for a name that
    // another kind of object has.
    DWORD Error() const { return m_error; }
    bool IsBusy() const { return m_error == WAIT_TIMEOUT; }

private:
    // Whether the mutex is there to wait for.
    bool Make(const std::wstring& name, SECURITY_ATTRIBUTES* security = nullptr);
    void TakeWaitResult(DWORD result, DWORD taken, DWORD abandoned);

    Handle m_mutex;
    DWORD m_error = ERROR_SUCCESS;
};

}  // namespace platform
