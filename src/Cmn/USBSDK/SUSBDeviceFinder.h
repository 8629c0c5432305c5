// Lists the machine's USB printing devices. Each one is opened briefly and without sharing, so one that is in use
// just then is listed with empty identifiers.
#pragma once

#include <vector>

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "Cmn/USBSDK/SUSBResult.h"

namespace QuorvelFramework::USBSDK {

class SUSBDeviceFinder {
public:
    class SFunctor {
    public:
        virtual ~SFunctor() = default;
        // False ends the enumeration.
        virtual bool operator()(const SUSBDeviceEntry& entry) = 0;
    };

    // These fail only when the host controllers cannot be listed; finding nothing is a success.
    static SUSBResult FindAllDevices(SFunctor& functor);
    static SUSBResult FindAllDevices(std::vector<SUSBDeviceEntry>& out);

    // An id of 0 and an empty text match everything; texts are compared exactly.
    static SUSBResult FindDevices(std::uint16_t vendorId, std::uint16_t productId, const SString& serial,
                                  const SString& product, const SString& manufacturer, const SString& devicePath,
                                  std::vector<SUSBDeviceEntry>& out);
};

}  // namespace QuorvelFramework::USBSDK
