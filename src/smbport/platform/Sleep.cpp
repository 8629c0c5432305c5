/*
 * Puts threads to sleep on a channel and wakes them through a list of waiters, each with an event
 * of its own. A sleeper links a waiter, releases the caller's cell, blocks on the event, then
 * unlinks the waiter and reads whether it was woken. The waking side only marks and signals, and
 * the queue's lock guards both the list and the marks. smbp_msleep and smbp_wakeup share one
 * queue, which has to be created before they can work.
 */
#include "smbport/platform/Sleep.h"

#include <algorithm>
#include <thread>

#include "smbport/platform/Debug.h"
#include "smbport/platform/Platform.h"
#include "smbport/platform/System.h"
#include "smbport/platform/Undestroyed.h"

namespace smb {

// Lives on the stack of the sleeping thread. The queue holds only its address, so it must be
// unlinked before smbp_wait_queue_wait returns.
struct Waiter {
    std::unique_ptr<os::Event> event;
    Channel channel = nullptr;
    std::optional<Duration> deadline;
    // Tells a wake-up from a time-out: EndDueSleeps signals the same event but leaves this false,
    // so the sleeper answers kWouldBlock.
    bool woken = false;
};

namespace {

using std::chrono::milliseconds;

Undestroyed<std::unique_ptr<WaitQueue>> sleepQueue;

std::optional<milliseconds> InMilliseconds(Timeout timeout) {
    if (!timeout) {
        return std::nullopt;
    }
    // Rounded up, or a loop that sleeps until a deadline would spin through its last millisecond.
    return std::chrono::ceil<milliseconds>(std::max(*timeout, Duration::zero()));
}

}  // namespace

Error smbp_wait_queue_create(std::unique_ptr<WaitQueue>* queue) {
    if (queue == nullptr) {
        DebugPrint("smbp_wait_queue_create: wq is NULL\n");
        return kInvalid;
    }
    auto created = std::make_unique<WaitQueue>();
    lck_mtx_init(&created->lock);
    if (!created->lock.section) {
        return kNoMemory;
    }
    *queue = std::move(created);
    return kOk;
}

void smbp_wait_queue_destroy(std::unique_ptr<WaitQueue>& queue) {
    if (queue && !queue->waiters.empty()) {
        DebugPrint("smbp_wait_queue_destroy: still have waiters\n");
        return;
    }
    queue.reset();
}

Error smbp_wait_queue_wait(WaitQueue* queue, lck_mtx* cell, bool retake, Timeout timeout, Channel channel) {
    if (queue == nullptr) {
        DebugPrint("smbp_wait_queue_wait: wq is NULL\n");
        return kInvalid;
    }
    Waiter waiter = {os::MakeEvent(), channel, timeout ? Timeout(smbp_uptime() + *timeout) : std::nullopt};
    if (waiter.event) {
        const CellLock lock(queue->lock);
        // Linked before the cell is released. A thread that then takes the cell, changes the
        // condition and broadcasts will find this waiter, and the event stays set even if the wait
        // has not begun yet.
        queue->waiters.push_back(&waiter);
    }
    if (cell != nullptr) {
        lck_mtx_unlock(cell);
    }
    Error result = kNoMemory;
    if (waiter.event) {
        {
            const BlockingSection blocking;
            waiter.event->Wait(InMilliseconds(timeout));
        }
        // Only the waiter unlinks itself. So a wake-up that races with the time-out cannot unlink it twice, and the
        // queue is not destroyed before the waiter is done with it.
        const CellLock lock(queue->lock);
        queue->waiters.remove(&waiter);
        result = waiter.woken ? kOk : kWouldBlock;
    }
    // Reached also when no event could be made, so the cell ends up as the caller asked on that
    // failure too.
    if (cell != nullptr && retake) {
        lck_mtx_lock(cell);
    }
    return result;
}

void smbp_wait_queue_broadcast(WaitQueue* queue, Channel channel) {
    if (queue == nullptr) {
        DebugPrint("smbp_wait_queue_broadcast: wq is NULL\n");
        return;
    }
    const CellLock lock(queue->lock);
    for (Waiter* waiter : queue->waiters) {
        // A woken waiter stays linked until its own thread runs, so a second broadcast can meet it
        // again.
        if (waiter->channel == channel && !waiter->woken) {
            waiter->woken = true;
            waiter->event->Set();
        }
    }
}

Error smbp_msleep(Channel channel, lck_mtx* cell, int priority, const char* /*message*/, Timeout timeout) {
    if (!RequireInitialized("smbp_msleep")) {
        return kNoDevice;
    }
    // Only the kDropCell bit of the priority counts here: 0 takes the cell again, 0x400 leaves it
    // released.
    return smbp_wait_queue_wait(sleepQueue->get(), cell, (priority & kDropCell) == 0, timeout, channel);
}

void smbp_wakeup(Channel channel) {
    if (RequireInitialized("smbp_wakeup")) {
        smbp_wait_queue_broadcast(sleepQueue->get(), channel);
    }
}

void smbp_usleep(Duration duration) {
    if (RequireInitialized("smbp_usleep")) {
        const BlockingSection blocking;
        std::this_thread::sleep_for(std::chrono::duration_cast<milliseconds>(duration));
    }
}

Error CreateSleepQueue() {
    // A queue that DestroySleepQueue left alone because of its waiters is used again.
    return *sleepQueue ? kOk : smbp_wait_queue_create(&*sleepQueue);
}

void DestroySleepQueue() {
    smbp_wait_queue_destroy(*sleepQueue);
}

void EndDueSleeps() {
    WaitQueue* queue = sleepQueue->get();
    if (queue == nullptr) {
        return;
    }
    const CellLock lock(queue->lock);
    const Duration now = smbp_uptime();
    for (Waiter* waiter : queue->waiters) {
        if (waiter->deadline && *waiter->deadline <= now) {
            waiter->event->Set();
        }
    }
}

}  // namespace smb
