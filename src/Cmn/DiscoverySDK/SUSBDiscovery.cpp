#include "Cmn/DiscoverySDK/SUSBDiscovery.h"

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/USBSDK/Inner/Cmn_Utils.h"
#include "Cmn/USBSDK/SUSBDeviceFinder.h"

namespace QuorvelFramework::DiscoverySDK {
namespace {

using Common::USB::SUSBDeviceInfo;
using USBSDK::SUSBDeviceEntry;
using USBSDK::SUSBDeviceFinder;
using USBSDK::SUSBResult;

bool IsWanted(const SUSBDeviceEntry& entry, std::uint32_t deviceKinds) {
    return USBSDK::Inner::IsDeviceOfKind(entry.getDeviceId(), deviceKinds, /*strict=*/false);
}

class SForEachDeviceFunctor : public SUSBDeviceFinder::SFunctor, SNoncopyable {
public:
    SForEachDeviceFunctor(std::uint32_t deviceKinds, ISUSBForEachFunctor& target)
        : m_deviceKinds(deviceKinds), m_target(target) {}

    bool operator()(const SUSBDeviceEntry& entry) override {
        if (IsWanted(entry, m_deviceKinds)) {
            m_target(SUSBDeviceInfo(entry));
        }
        return true;
    }

private:
    std::uint32_t m_deviceKinds;
    ISUSBForEachFunctor& m_target;
};

}  // namespace

std::vector<SUSBDeviceInfo> SUSBDiscovery::getDevices() const {
    std::vector<SUSBDeviceEntry> entries;
    if (const SUSBResult result = SUSBDeviceFinder::FindAllDevices(entries); result != SUSBResult::Success) {
        kDiscoveryLog.warn(L"FindAllDevices returned %ts", USBResultToString(result));
        return {};
    }
    std::vector<SUSBDeviceInfo> devices;
    for (const SUSBDeviceEntry& entry : entries) {
        if (IsWanted(entry, m_deviceKinds)) {
            devices.emplace_back(entry);
        }
    }
    return devices;
}

SUSBResult SUSBDiscovery::forEachDevice(ISUSBForEachFunctor& functor) const {
    SForEachDeviceFunctor adapter(m_deviceKinds, functor);
    return SUSBDeviceFinder::FindAllDevices(adapter);
}

}  // namespace QuorvelFramework::DiscoverySDK
