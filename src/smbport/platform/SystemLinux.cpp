/*
 * Implements the operating system layer on Linux with the standard thread library and POSIX calls.
 * Events are a flag under a mutex with a condition variable, and threads wrap std::thread. Socket
 * failures are translated from errno through a table into Windows Sockets numbers, so that callers
 * need only one set of codes.
 */
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "smbport/platform/Error.h"
#include "smbport/platform/SocketApi.h"
#include "smbport/platform/System.h"

namespace smb::os {
namespace {

class LinuxEvent final : public Event {
public:
    void Set() override {
        const std::lock_guard lock(m_mutex);
        // Changed under the mutex, or a waiter could test the flag just before the change and then
        // sleep through the notification. Nothing clears it, so later waits return at once.
        m_set = true;
        m_changed.notify_all();
    }

    bool Wait(std::optional<std::chrono::milliseconds> timeout) override {
        std::unique_lock lock(m_mutex);
        const auto isSet = [this] { return m_set; };
        if (timeout) {
            // The predicate absorbs spurious wake-ups. The answer is the flag itself, so an event
            // set just as the time runs out still counts as set.
            return m_changed.wait_for(lock, *timeout, isSet);
        }
        m_changed.wait(lock, isSet);
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

class LinuxThread final : public Thread {
public:
    explicit LinuxThread(std::function<void()> body) : m_thread(std::move(body)) {}
    ~LinuxThread() override {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (m_thread.joinable()) {
            m_thread.detach();
        }
    }

    bool Join() override {
        // May succeed only once, as joining a thread that has been joined throws.
        m_thread.join();
        return true;
    }

private:
    std::thread m_thread;
};

std::chrono::milliseconds ReadClock(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(time.tv_sec) +
                                                                 std::chrono::nanoseconds(time.tv_nsec));
}

// A connect that goes on in the background counts as "would block", as on Windows.
constexpr std::pair<int, Error> kSocketErrors[] = {
    {EINTR, kInterrupted},
    {EBADF, kBadHandle},
    {EAGAIN, kWouldBlock},
    {EINPROGRESS, kWouldBlock},
    {EPIPE, kConnectionReset},
    {ECONNRESET, kConnectionReset},
    {ENOTCONN, kNotConnected},
    {ETIMEDOUT, kTimedOut},
    {ECONNREFUSED, kRefused},
    {ENETUNREACH, kNetworkUnreachable},
    {EHOSTUNREACH, kHostUnreachable},
};

}  // namespace

std::unique_ptr<Event> MakeEvent() {
    return std::make_unique<LinuxEvent>();
}

std::unique_ptr<Thread> StartThread(std::function<void()> body) {
    try {
        return std::make_unique<LinuxThread>(std::move(body));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

ThreadId CurrentThreadId() {
    return pthread_self();
}

std::chrono::milliseconds SuspendedTime() {
    // CLOCK_BOOTTIME goes on during suspend and CLOCK_MONOTONIC does not. Readings of 100 s and 70
    // s mean 30 s suspended.
    return ReadClock(CLOCK_BOOTTIME) - ReadClock(CLOCK_MONOTONIC);
}

bool StartSockets() {
    return true;
}

void StopSockets() {}

// Reads errno, so it must come before any other call that may change it. An error outside the
// table is reported as kInvalid.
int LastSocketCode() {
    for (const auto& [native, error] : kSocketErrors) {
        if (native == errno) {
            return kSocketCodeBase + error;
        }
    }
    return kSocketCodeBase + kInvalid;
}

void CloseSocket(SocketHandle socket) {
    close(socket);
}

bool SetBlocking(SocketHandle socket, bool blocking) {
    // F_SETFL replaces all the status flags at once, so a flag added elsewhere would have to be
    // passed here as well.
    return fcntl(socket, F_SETFL, blocking ? 0 : O_NONBLOCK) == 0;
}

bool SetTimeout(SocketHandle socket, int name, std::chrono::milliseconds timeout) {
    // Splits the time into seconds and microseconds: 1500 ms become 1 and 500000.
    const timeval value = {timeout.count() / 1000, timeout.count() % 1000 * 1000};
    return setsockopt(socket, SOL_SOCKET, name, &value, sizeof(value)) == 0;
}

}  // namespace smb::os
