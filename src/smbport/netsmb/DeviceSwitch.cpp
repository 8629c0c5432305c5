/*
 * Keeps the address of one registered entry table in an atomic slot, so that adding, removing and
 * looking up need no lock.
 */
#include "smbport/netsmb/DeviceSwitch.h"

#include <atomic>

namespace smb {
namespace {

std::atomic<const DeviceSwitch*> slot = nullptr;

}  // namespace

int cdevsw_add(int major, const DeviceSwitch& entries) {
    // The exchange succeeds only from this value, so a second add fails and the first table stays.
    const DeviceSwitch* empty = nullptr;
    return major == kNoMajor && slot.compare_exchange_strong(empty, &entries) ? kDeviceMajor : kNoMajor;
}

int cdevsw_remove(int major) {
    return major == kDeviceMajor && slot.exchange(nullptr) != nullptr ? kDeviceMajor : kNoMajor;
}

Error LookUpDeviceSwitch(const DeviceSwitch*& entries, int& major) {
    entries = slot;
    major = entries != nullptr ? kDeviceMajor : kNoMajor;
    return entries != nullptr ? kOk : kNoDevice;
}

}  // namespace smb
