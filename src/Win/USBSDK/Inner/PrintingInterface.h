// The way from a hub's port to the printing interface of the device on it, and to that device's identifier. Failures
// are logged.
#pragma once

#include <optional>

#include "Cmn/USBSDK/SUSBDeviceEntry.h"

namespace QuorvelFramework::USBSDK::Inner {

std::optional<SString> GetDeviceInstanceId(const SString& driverKey);

// The path of the printing interface of a device, or of one of a composite device's children; empty when there is
// none. The interface's registry values are added to `miscInfo`.
SString GetChildDevicePath(const SString& instanceId, SMiscInfo& miscInfo);

// The IEEE 1284 device identifier; empty when the device is in use or gives none.
SString GetDeviceId(const SString& devicePath);

}  // namespace QuorvelFramework::USBSDK::Inner
