// The table through which a kernel finds a character device. Ours has one slot.
#pragma once

#include "smbport/netsmb/Device.h"

namespace smb {

struct DeviceSwitch {
    Error (*open)(DeviceNumber);
    Error (*close)(DeviceNumber);
    Error (*ioctl)(DeviceNumber, ControlCode, void*);
};

// As an argument "any major", as a result a failure.
constexpr int kNoMajor = -1;

// Both answer the major.
int cdevsw_add(int major, const DeviceSwitch& entries);
int cdevsw_remove(int major);

// kNoDevice while the slot is empty.
Error LookUpDeviceSwitch(const DeviceSwitch*& entries, int& major);

}  // namespace smb
