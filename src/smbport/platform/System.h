// All that the client asks of the operating system, sockets apart. The product uses SystemWindows.cpp;
// SystemLinux.cpp lets the whole client run under the sanitizers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace smb::os {

// A manual-reset event.
class Event {
public:
    virtual ~Event() = default;
    virtual void Set() = 0;
    // False when the time ran out or the wait failed.
    virtual bool Wait(std::optional<std::chrono::milliseconds> timeout) = 0;
};

// Unsignalled; null on failure.
std::unique_ptr<Event> MakeEvent();

// A thread that keeps the module loaded while it runs, and runs on when this object is destroyed.
class Thread {
public:
    virtual ~Thread() = default;
    // False when the wait failed.
    virtual bool Join() = 0;
};

// Null on failure.
std::unique_ptr<Thread> StartThread(std::function<void()> body);

// Never 0.
using ThreadId = uintptr_t;
ThreadId CurrentThreadId();

// How long the machine has been suspended since it started.
std::chrono::milliseconds SuspendedTime();

// Counted, like the calls behind them.
bool StartSockets();
void StopSockets();

// The code of the last failed socket call, in the numbers of Windows Sockets.
constexpr int kSocketCodeBase = 10000;
int LastSocketCode();

}  // namespace smb::os
