// The framework's lock, which one thread may take several times over, and its scoped holder.
#pragma once

#include <mutex>

namespace QuorvelFramework {

using SCriticalSection = std::recursive_mutex;
using SCriticalSectionLock = std::lock_guard<SCriticalSection>;

}  // namespace QuorvelFramework
