#include "platform/NamedMutex.h"

namespace platform {

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout,
                               SECURITY_ATTRIBUTES* security)
    : m_mutex(CreateMutexW(security, FALSE, name.c_str())) {
    if (m_mutex) {
        const DWORD result = WaitForSingleObject(m_mutex.Get(), static_cast<DWORD>(timeout.count()));
        m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
}

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout, const std::stop_token& stop)
    : m_mutex(CreateMutexW(nullptr, FALSE, name.c_str())) {
    const Handle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (m_mutex && stopped) {
        const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
        const HANDLE handles[] = {m_mutex.Get(), stopped.Get()};
        const DWORD result =
            WaitForMultipleObjects(std::size(handles), handles, FALSE, static_cast<DWORD>(timeout.count()));
        m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0;
    }
}

NamedMutexLock::~NamedMutexLock() {
    if (m_held) {
        ReleaseMutex(m_mutex.Get());
    }
}

}  // namespace platform
