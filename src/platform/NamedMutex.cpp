#include "platform/NamedMutex.h"

namespace platform {
namespace {

// Waiting and releasing take no other right, and the mutex of an elevated process grants an ordinary one little more.
Handle CreateOrOpen(const std::wstring& name) {
    return Handle(CreateMutexExW(nullptr, name.c_str(), 0, SYNCHRONIZE));
}

}  // namespace

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout)
    : m_mutex(CreateOrOpen(name)) {
    if (m_mutex) {
        const DWORD result = WaitForSingleObject(m_mutex.Get(), static_cast<DWORD>(timeout.count()));
        m_held = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
}

NamedMutexLock::NamedMutexLock(const std::wstring& name, std::chrono::milliseconds timeout, const std::stop_token& stop)
    : m_mutex(CreateOrOpen(name)) {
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
