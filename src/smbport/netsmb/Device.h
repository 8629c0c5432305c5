// The control device, which is the entry for every user of the client. A user opens a minor, binds a session and a
// share to it with control requests (ControlRecords.h), talks to the server through it, and closes it.
// All calls may come from any thread.
#pragma once

#include <optional>
#include <string>

#include "smbport/netsmb/ControlRecords.h"

namespace smb {

using DeviceNumber = uint32_t;

constexpr int kDeviceMajor = 100;
constexpr unsigned kMinorBits = 24;
constexpr unsigned kMinorCount = 1024;

constexpr DeviceNumber MakeDeviceNumber(unsigned minor) {
    return static_cast<DeviceNumber>(kDeviceMajor) << kMinorBits | minor;
}

// Opening minor 0, or one that does not exist, makes a new minor and answers kBusy, as an open minor does.
// So a user tries the minors from 0 upward until one opens.
Error nsmb_open(DeviceNumber device);

// Requests that are still blocked on the minor run to their end; its share and session are released after them.
Error nsmb_close(DeviceNumber device);

// `argument` points to the record that the code names.
Error nsmb_ioctl(DeviceNumber device, ControlCode code, void* argument);

// What would be the minor's entry in a file system.
struct DeviceNode {
    std::string name;
    DeviceNumber number = 0;
    unsigned mode = 0;
};

std::optional<DeviceNode> FindDeviceNode(std::string_view name);

// The module `dev_netsmb`, which brings the device and the session manager. Unloading waits for all sessions to end.
enum class ModuleEvent { Load = 0, Unload = 1 };
Error nsmb_dev_load(ModuleEvent event);

}  // namespace smb
