/*
 * Holds the lock and the lookups that the redirected calls share. Such a call takes a Lock, asks
 * Refuses whether the test wants it to fail, and then works on the nodes or drivers.
 */
#include "lab/usb/Machine.h"

#include "platform/Text.h"

namespace lab::usb {
namespace {

// The owning thread may enter a critical section again. OnCreateInstance relies on that: it holds
// a Lock while AddRef takes another.
CRITICAL_SECTION& Section() {
    static CRITICAL_SECTION section;
    [[maybe_unused]] static const bool kInitialized = InitializeCriticalSectionAndSpinCount(&section, 0);
    return section;
}

}  // namespace

Lock::Lock() {
    EnterCriticalSection(&Section());
}

Lock::~Lock() {
    LeaveCriticalSection(&Section());
}

DWORD Machine::AddNode(Node node) {
    // The root already has index 0, so the first node added gets 1 and a driver key ending in \1.
    const DWORD index = nodes.size();
    node.driverKey = LR"({36fc9e60-c465-11cf-8056-444553540000}\)" + std::to_wstring(index);
    nodes.push_back(std::move(node));
    return index;
}

void Machine::AddDriver(const std::wstring& path, Driver& driver) {
    drivers[platform::ToLower(path)] = &driver;
}

Driver* Machine::FindDriver(const std::wstring& path) const {
    const auto found = drivers.find(platform::ToLower(path));
    return found != drivers.end() ? found->second : nullptr;
}

bool Machine::Refuses(const char* function) const {
    const auto step = steps.find(function);
    const DWORD error = step != steps.end() ? step->second() : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
    }
    return error != ERROR_SUCCESS;
}

}  // namespace lab::usb
