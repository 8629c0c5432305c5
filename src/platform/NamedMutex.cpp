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

NamedMutexLock::~NamedMutexLock() {
    if (m_held) {
        ReleaseMutex(m_mutex.Get());
    }
}

}  // namespace platform
