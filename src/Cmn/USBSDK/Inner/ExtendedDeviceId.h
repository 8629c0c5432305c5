// Asks a device for the maker's extended identifier.
#pragma once

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "Cmn/USBSDK/SUSBResult.h"

namespace QuorvelFramework::USBSDK::Inner {

// Only a device whose identifier lists the command "EXT" is asked. A failure leaves the entry as it was.
SUSBResult FillExtendedDeviceID(SUSBDeviceEntry& entry);

}  // namespace QuorvelFramework::USBSDK::Inner
