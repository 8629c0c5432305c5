// A worker thread that its owner joins. It keeps the module loaded while it runs, and no exception leaves it.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/Handle.h"

namespace platform {

// What Windows reserves for a thread of a program that asks for nothing else: enough for a thread of this module that
// runs deep in the system's code (a resolver, a network library), where the depth can't be measured.
inline constexpr size_t kUsualStack = 1024 * 1024;

class Thread {
public:
    Thread() = default;
    // Starts the thread; test the object to learn whether that worked. It reserves the stack that the host's program
    // asks for, which a thread that may run the host's code needs.
    explicit Thread(std::function<void()> body);
    // The same with a stack of `stackReserve` bytes, of which a page is committed at first whatever the program's
    // header says, for a thread that runs only this module's code and the system's, whose depth is known: a host may
    // ask for tens of megabytes a thread.
    Thread(std::function<void()> body, size_t stackReserve);
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    ~Thread() { Join(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    HANDLE Get() const { return m_handle.Get(); }
    bool IsRunning() const;

    // Waits for the end. Messages sent to the caller's windows are served meanwhile, so the worker may use them.
    void Join();

    // Waits for the end and serves nothing, for a worker that never needs the caller's windows. On a host's thread
    // nothing of the host's then runs inside the call.
    void JoinWithoutMessages();

    // The same, but all of the caller's messages are dispatched meanwhile. A quit message is kept for its own loop.
    void PumpMessagesWhileBusy();

    // Lets the thread finish by itself; its body must own all that it uses.
    void Detach() { m_handle.Reset(); }

private:
    Handle m_handle;
};

}  // namespace platform
