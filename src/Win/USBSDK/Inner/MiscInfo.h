// Reads the registry values of a printing interface.
#pragma once

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "platform/DeviceSet.h"

namespace QuorvelFramework::USBSDK::Inner {

// Adds the port number and the base name. What is missing, or neither a number nor a text, is left out.
void FillMiscInfoMap(const platform::DeviceSet& set, const platform::DeviceSet::Interface& printing,
                     SMiscInfo& miscInfo);

}  // namespace QuorvelFramework::USBSDK::Inner
