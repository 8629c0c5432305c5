// A USB host controller, and the walk through its hubs that finds the printing devices.
#pragma once

#include <vector>

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "Cmn/USBSDK/SUSBResult.h"

namespace QuorvelFramework::USBSDK::Inner {

class SUSBHostController {
public:
    using Devices = std::vector<SSP<SUSBDeviceInfoImpl>>;

    SUSBHostController(const SString& devicePath, const SString& serviceName)
        : m_devicePath(devicePath), m_serviceName(serviceName) {}

    // Both append to `out`; what they found before a failure stays there.
    static SUSBResult GetUSBHostControllers(std::vector<SUSBHostController>& out);
    // In the order of the ports, depth first.
    SUSBResult getUSBDevices(Devices& out) const;

    const SString& getDevicePath() const { return m_devicePath; }

private:
    // Names of hubs, from the root hub down.
    using HubChain = std::vector<SString>;

    // Walks the last hub of the chain.
    SUSBResult enumerateHub(HubChain& chain, Devices& out) const;

    SString m_devicePath;
    SString m_serviceName;  // of its driver; empty when unknown
};

}  // namespace QuorvelFramework::USBSDK::Inner
