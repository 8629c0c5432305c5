// The record behind a minor of the control device, and the requests that work on it.
#pragma once

#include "smbport/netsmb/Device.h"
#include "smbport/netsmb/Session.h"

namespace smb {

struct DeviceRecord {
    DeviceNode node;
    bool open = false;
    bool cancelled = false;
    ConnectControl connectControl;
    // In this order, so that the share is released first.
    Ref<Session> session;
    Ref<Share> share;
};

// The caller holds the platform lock.
Error RunControlRequest(DeviceRecord& device, ControlCode code, void* argument);

}  // namespace smb
