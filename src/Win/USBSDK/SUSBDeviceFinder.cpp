#include "Cmn/USBSDK/SUSBDeviceFinder.h"

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/USBSDK/Inner/ExtendedDeviceId.h"
#include "Win/USBSDK/Inner/SUSBHostController.h"

namespace QuorvelFramework::USBSDK {
namespace {

class SAllFunctor : public SUSBDeviceFinder::SFunctor, SNoncopyable {
public:
    explicit SAllFunctor(std::vector<SUSBDeviceEntry>& out) : m_out(out) {}

    bool operator()(const SUSBDeviceEntry& entry) override {
        m_out.push_back(entry);
        return true;
    }

private:
    std::vector<SUSBDeviceEntry>& m_out;
};

// Passes on the entries that meet every criterion that is set.
class SANDFilterFunctor : public SUSBDeviceFinder::SFunctor {
public:
    SANDFilterFunctor(SUSBDescriptorInfo wanted, SString devicePath, SFunctor& next)
        : m_wanted(std::move(wanted)), m_devicePath(std::move(devicePath)), m_next(next) {}

    bool operator()(const SUSBDeviceEntry& entry) override {
        const SUSBDescriptorInfo& device = entry.getDescriptorInfo();
        const bool matches =
            meets(m_wanted.vendorId, device.vendorId) && meets(m_wanted.productId, device.productId) &&
            meets(m_wanted.serialNumber, device.serialNumber) && meets(m_wanted.product, device.product) &&
            meets(m_wanted.manufacturer, device.manufacturer) && meets(m_devicePath, entry.getDevicePath());
        return !matches || m_next(entry);
    }

private:
    template <class T>
    static bool meets(const T& criterion, const T& value) {
        return criterion == T{} || criterion == value;
    }

    SUSBDescriptorInfo m_wanted;
    SString m_devicePath;
    SFunctor& m_next;
};

}  // namespace

SUSBResult SUSBDeviceFinder::FindAllDevices(SFunctor& functor) {
    std::vector<Inner::SUSBHostController> controllers;
    if (const SUSBResult result = Inner::SUSBHostController::GetUSBHostControllers(controllers);
        result != SUSBResult::Success) {
        return result;
    }
    for (const Inner::SUSBHostController& controller : controllers) {
        Inner::SUSBHostController::Devices devices;
        if (const SUSBResult result = controller.getUSBDevices(devices); result != SUSBResult::Success) {
            kUsbLog.warn(L"Cannot get USB devices from '%ts' controller ret = %ts", controller.getDevicePath(),
                         USBResultToString(result));
            continue;
        }
        for (const auto& device : devices) {
            SUSBDeviceEntry entry(device);
            Inner::FillExtendedDeviceID(entry);
            if (!functor(entry)) {
                return SUSBResult::Success;
            }
        }
    }
    return SUSBResult::Success;
}

SUSBResult SUSBDeviceFinder::FindAllDevices(std::vector<SUSBDeviceEntry>& out) {
    out.clear();
    SAllFunctor all(out);
    return FindAllDevices(all);
}

SUSBResult SUSBDeviceFinder::FindDevices(std::uint16_t vendorId, std::uint16_t productId, const SString& serial,
                                         const SString& product, const SString& manufacturer, const SString& devicePath,
                                         std::vector<SUSBDeviceEntry>& out) {
    SAllFunctor all(out);
    SANDFilterFunctor filter({vendorId, productId, serial, product, manufacturer}, devicePath, all);
    out.clear();  // Only now: the criteria may be texts of an earlier result.
    return FindAllDevices(filter);
}

}  // namespace QuorvelFramework::USBSDK
