/*
 * Implements the operating system layer on Windows with kernel events, the shared thread wrapper
 * and Windows Sockets. Most functions are thin, as the interface already uses this system's error
 * numbers and counted socket start-up. Events and threads are made first and then checked, so a
 * failure reaches the caller as null.
 */
#include "platform/Handle.h"
#include "platform/Thread.h"
#include "platform/Windows.h"
#include "smbport/platform/SocketApi.h"
#include "smbport/platform/System.h"

namespace smb::os {
namespace {

class WindowsEvent final : public Event {
public:
    explicit WindowsEvent(platform::Handle handle) : m_handle(std::move(handle)) {}

    void Set() override { SetEvent(m_handle.Get()); }

    bool Wait(std::optional<std::chrono::milliseconds> timeout) override {
        // No timeout means INFINITE. A time-out and a failed wait both differ from WAIT_OBJECT_0,
        // so both answer false.
        return WaitForSingleObject(m_handle.Get(), timeout ? static_cast<DWORD>(timeout->count()) : INFINITE) ==
               WAIT_OBJECT_0;
    }

private:
    platform::Handle m_handle;
};

class WindowsThread final : public Thread {
public:
    // It runs only this module's code and the system's, so it needs none of the stack that a host may ask for.
    explicit WindowsThread(std::function<void()> body) : m_thread(std::move(body), platform::kUsualStack) {}
    // Gives up the thread without waiting, so it may outlive this object.
    ~WindowsThread() override { m_thread.Detach(); }

    bool IsStarted() const { return static_cast<bool>(m_thread); }

    // Serves no window messages: the host must not be re-entered in the middle of a stop.
    bool Join() override { return WaitForSingleObject(m_thread.Get(), INFINITE) == WAIT_OBJECT_0; }

private:
    platform::Thread m_thread;
};

}  // namespace

std::unique_ptr<Event> MakeEvent() {
    // TRUE asks for manual reset and FALSE for an unsignalled start. With manual reset a Set that
    // comes before the Wait is not lost, and it releases every waiter.
    platform::Handle handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return handle ? std::make_unique<WindowsEvent>(std::move(handle)) : nullptr;
}

std::unique_ptr<Thread> StartThread(std::function<void()> body) {
    auto thread = std::make_unique<WindowsThread>(std::move(body));
    // The constructor cannot answer a failure, so it is found here by the missing thread.
    return thread->IsStarted() ? std::move(thread) : nullptr;
}

ThreadId CurrentThreadId() {
    return GetCurrentThreadId();
}

std::chrono::milliseconds SuspendedTime() {
    constexpr ULONGLONG kUnitsPerMillisecond = 10'000;
    ULONGLONG awake = 0;
    if (!QueryUnbiasedInterruptTime(&awake)) {
        return {};
    }
    // The tick count includes suspended time and the unbiased time, in units of 100 ns, does not:
    // 100,000 ms less 700,000,000 units (70,000 ms) gives 30,000 ms. The two clocks advance in
    // different steps, so the difference may fall slightly below zero; the signed cast turns the
    // wrapped value back into a small negative one.
    return std::chrono::milliseconds(static_cast<int64_t>(GetTickCount64() - awake / kUnitsPerMillisecond));
}

bool StartSockets() {
    WSADATA data;
    // Each success must be matched by one WSACleanup; a failure needs none.
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void StopSockets() {
    WSACleanup();
}

int LastSocketCode() {
    return WSAGetLastError();
}

void CloseSocket(SocketHandle socket) {
    closesocket(socket);
}

bool SetBlocking(SocketHandle socket, bool blocking) {
    // FIONBIO asks for the opposite of the parameter: 1 turns blocking off.
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
}

bool SetTimeout(SocketHandle socket, int name, std::chrono::milliseconds timeout) {
    // Windows takes this option as a DWORD of milliseconds, not as a timeval.
    const auto value = static_cast<DWORD>(timeout.count());
    return setsockopt(socket, SOL_SOCKET, name, reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

}  // namespace smb::os
