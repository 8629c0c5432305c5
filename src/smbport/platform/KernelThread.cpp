#include "smbport/platform/KernelThread.h"

#include <utility>

#include "smbport/platform/Debug.h"
#include "smbport/platform/Locks.h"
#include "smbport/platform/Platform.h"

namespace smb {

ThreadResult smbp_kernel_thread_start(std::function<void()> function, ThreadHandle* thread) {
    if (!function || thread == nullptr) {
        return ThreadResult::InvalidArgument;
    }
    if (!RequireInitialized("smbp_kernel_thread_start")) {
        return ThreadResult::Failure;
    }
    *thread = os::StartThread([body = std::move(function)]() mutable {
        const PlatformLock lock;
        // Moved here so that what it captured is released under the lock too.
        const std::function<void()> run = std::exchange(body, nullptr);
        run();
    });
    return *thread ? ThreadResult::Success : ThreadResult::ResourceShortage;
}

void smbp_thread_deallocate(ThreadHandle thread) {
    thread.reset();
}

ThreadResult smbp_kernel_thread_wait(ThreadHandle thread) {
    if (!thread) {
        return ThreadResult::InvalidArgument;
    }
    if (!RequireInitialized("smbp_kernel_thread_wait")) {
        return ThreadResult::Failure;
    }
    const BlockingSection blocking;
    if (!thread->Join()) {
        DebugPrint("smbp_kernel_thread_wait: WaitForSingleObject failed\n");
        return ThreadResult::Failure;
    }
    return ThreadResult::Success;
}

}  // namespace smb
