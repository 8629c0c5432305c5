// Sleeping on a channel and waking it. A channel is any address that both sides agree on.
#pragma once

#include <list>
#include <memory>
#include <optional>

#include "smbport/platform/Clock.h"
#include "smbport/platform/Locks.h"

namespace smb {

using Channel = const void*;
using Timeout = std::optional<Duration>;

struct Waiter;

struct WaitQueue {
    lck_mtx lock;
    std::list<Waiter*> waiters;
};

Error smbp_wait_queue_create(std::unique_ptr<WaitQueue>* queue);
// Leaves a queue with waiters alone.
void smbp_wait_queue_destroy(std::unique_ptr<WaitQueue>& queue);
// Releases `cell`, if any, and the platform lock while it waits. kWouldBlock when the time ran out.
Error smbp_wait_queue_wait(WaitQueue* queue, lck_mtx* cell, bool retake, Timeout timeout, Channel channel);
void smbp_wait_queue_broadcast(WaitQueue* queue, Channel channel);

// In the priority of smbp_msleep: don't take the cell again afterwards.
constexpr int kDropCell = 0x400;

// `message` names the wait for whoever looks at a stack.
Error smbp_msleep(Channel channel, lck_mtx* cell, int priority, const char* message, Timeout timeout);
void smbp_wakeup(Channel channel);
void smbp_usleep(Duration duration);

// A sleep whose condition the platform lock guards.
inline Error SleepOn(Channel channel, const char* message, Timeout timeout = std::nullopt) {
    return smbp_msleep(channel, nullptr, 0, message, timeout);
}

// The queue that all channels share, made and destroyed with the platform layer.
Error CreateSleepQueue();
void DestroySleepQueue();

// Times out the sleepers whose deadline the clock has jumped over.
void EndDueSleeps();

}  // namespace smb
