// Threads of the client. Each runs its function holding the platform lock, and keeps the module loaded.
#pragma once

#include <functional>
#include <memory>

#include "smbport/platform/System.h"

namespace smb {

enum class ThreadResult { Success = 0, InvalidArgument = 4, Failure = 5, ResourceShortage = 6 };

using ThreadHandle = std::unique_ptr<os::Thread>;

ThreadResult smbp_kernel_thread_start(std::function<void()> function, ThreadHandle* thread);

// Lets the thread finish by itself.
void smbp_thread_deallocate(ThreadHandle thread);

// Waits for the thread's end, without the platform lock.
ThreadResult smbp_kernel_thread_wait(ThreadHandle thread);

}  // namespace smb
