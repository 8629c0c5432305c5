#include "smbport/platform/Clock.h"

#include <atomic>

#include "smbport/platform/Locks.h"
#include "smbport/platform/Sleep.h"
#include "smbport/platform/System.h"

namespace smb {
namespace {

std::atomic<Duration::rep> skipped = 0;
std::atomic<Duration::rep> skippedSuspended = 0;

}  // namespace

std::chrono::nanoseconds smbp_nanotime() {
    return std::chrono::system_clock::now().time_since_epoch();
}

Duration smbp_uptime() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()) +
           Duration(skipped.load());
}

Duration smbp_suspended_time() {
    return os::SuspendedTime() + Duration(skippedSuspended.load());
}

void smbp_advance_clock(Duration step, Spent spent) {
    const PlatformLock lock;
    skipped += step.count();
    if (spent == Spent::Suspended) {
        skippedSuspended += step.count();
    }
    EndDueSleeps();
}

}  // namespace smb
