// Lists the USB printing devices of the kinds that a filter asks for, on the calling thread.
#pragma once

#include <vector>

#include "Cmn/Common/SUSBDeviceFilter.h"
#include "Cmn/Common/USB/SUSBDeviceInfo.h"
#include "Cmn/USBSDK/SUSBResult.h"

namespace QuorvelFramework::DiscoverySDK {

class ISUSBForEachFunctor {
public:
    virtual ~ISUSBForEachFunctor() = default;
    virtual void operator()(const Common::USB::SUSBDeviceInfo& device) = 0;
};

class SUSBDiscovery {
public:
    explicit SUSBDiscovery(const Common::SUSBDeviceFilter& filter = {}) : m_deviceKinds(filter.kindMask) {}

    // Empty also when the enumeration failed.
    std::vector<Common::USB::SUSBDeviceInfo> getDevices() const;
    USBSDK::SUSBResult forEachDevice(ISUSBForEachFunctor& functor) const;

private:
    std::uint32_t m_deviceKinds;
};

}  // namespace QuorvelFramework::DiscoverySDK
