/*
 * Brings the client up in two layers, first the platform and then the control device's module, and
 * takes them down in reverse order. A failed start undoes the layers that were already up. Two
 * flags without a lock remember what is up, so repeated calls do nothing.
 */
#include "smbport/netsmb/SmbPort.h"

#include "platform/ScopeExit.h"
#include "smbport/netsmb/DeviceSwitch.h"
#include "smbport/platform/Debug.h"
#include "smbport/platform/Platform.h"

namespace smb {
namespace {

struct Module {
    const char* name;
    Error (*handler)(ModuleEvent);
};

constexpr Module kModule = {"dev_netsmb", nsmb_dev_load};

bool started = false;
bool loaded = false;

// Discards the entries and the major number; only whether the lookup succeeds matters.
Error CheckDeviceSwitch() {
    const DeviceSwitch* entries = nullptr;
    int major = kNoMajor;
    return LookUpDeviceSwitch(entries, major);
}

// A failure is only logged, so the tear-down goes on.
void Unload(const char* caller) {
    if (const Error error = kModule.handler(ModuleEvent::Unload)) {
        DebugPrint("%s: error %d unloading %s\n", caller, error, kModule.name);
    }
}

Error netsmb_init() {
    if (loaded) {
        return kOk;
    }
    if (const Error error = kModule.handler(ModuleEvent::Load)) {
        return error;
    }
    // A load counts only once the device can be looked up; otherwise it is taken back.
    if (const Error error = CheckDeviceSwitch()) {
        Unload("netsmb_init");
        return error;
    }
    loaded = true;
    return kOk;
}

void netsmb_cleanup() {
    if (!loaded) {
        return;
    }
    if (CheckDeviceSwitch() != kOk) {
        DebugPrint("netsmb_cleanup: cannot get cdevsw\n");
    }
    Unload("netsmb_cleanup");
    loaded = false;
}

Error Start() {
    if (const Error error = smbp_init()) {
        return error;
    }
    // Runs on each way out, exceptions included, until it is dismissed.
    platform::ScopeExit undo(smbp_cleanup);
    if (const Error error = netsmb_init()) {
        return error;
    }
    undo.Dismiss();
    started = true;
    return kOk;
}

}  // namespace

int smbport_init() {
    try {
        return started ? kOk : Start();
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

void smbport_cleanup() {
    if (started) {
        netsmb_cleanup();
        smbp_cleanup();
        started = false;
    }
}

}  // namespace smb
