#include "platform/NamedMutex.h"

#include <algorithm>

namespace platform {

std::wstring MutexNameOf(std::wstring_view text) {
    std::wstring name(text);
    std::replace(name.begin(), name.end(), L'\\', L'_');
    return name;
}

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout)
    : NamedMutexLock(name, timeout, nullptr) {}

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout,
                               SECURITY_ATTRIBUTES* security) {
    if (Make(name, security)) {
        TakeWaitResult(WaitForSingleObject(m_mutex.Get(), static_cast<DWORD>(timeout.count())), WAIT_OBJECT_0,
                       WAIT_ABANDONED);
    }
}

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout,
                               const std::stop_token& stop) {
    if (!Make(name)) {
        return;
    }
    const Handle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopped) {
        m_error = GetLastError();
        return;
    }
    const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
    const HANDLE handles[] = {m_mutex.Get(), stopped.Get()};
    const DWORD result =
        WaitForMultipleObjects(std::size(handles), handles, FALSE, static_cast<DWORD>(timeout.count()));
    // The stop's event comes second, so a mutex that is free at the same moment is still taken.
    TakeWaitResult(result == WAIT_OBJECT_0 + 1 ? WAIT_TIMEOUT : result, WAIT_OBJECT_0, WAIT_ABANDONED_0);
}

NamedMutexLock::~NamedMutexLock() {
    if (m_error == ERROR_SUCCESS) {
        ReleaseMutex(m_mutex.Get());
    }
}

// Waiting and releasing take no other right, and the mutex of an elevated process grants an ordinary one little more.
bool NamedMutexLock::Make(const std::wstring& name, SECURITY_ATTRIBUTES* security) {
    m_mutex = Handle(CreateMutexExW(security, name.c_str(), 0, SYNCHRONIZE));
    m_error = m_mutex ? ERROR_SUCCESS : GetLastError();
    return static_cast<bool>(m_mutex);
}

void NamedMutexLock::TakeWaitResult(DWORD result, DWORD taken, DWORD abandoned) {
    if (result == taken || result == abandoned) {
        m_error = ERROR_SUCCESS;
    } else if (result == WAIT_TIMEOUT) {
        m_error = WAIT_TIMEOUT;
    } else {
        m_error = GetLastError();
    }
}

}  // namespace platform
