// The description of a USB printing device, as discovery hands it out.
#pragma once

#include "Cmn/Common/ISDeviceInfo.h"
#include "Cmn/USBSDK/SUSBDeviceEntry.h"

namespace QuorvelFramework::Common::USB {

// The channels that a port opens: the bulk pipes, endpoint 0 or both.
enum class SPortMode : std::uint32_t { OnlyPipes = 0, OnlyEPZ = 1, PipesAndEPZ = 2 };

class SUSBDeviceInfo : public ISIdDeviceInfo {
public:
    explicit SUSBDeviceInfo(const USBSDK::SUSBDeviceEntry& entry = {});

    SDevicePortPtr createDevicePort() const override;
    void releaseDevicePort(ISDevicePort* port) const override;
    std::unique_ptr<ISDeviceInfo> clone() const override;

    // A new identity resets the entry, so a port made later searches for the device again.
    void setProduct(const SString& product) override;
    void setVendorId(std::uint16_t vendorId) override;
    void setProductId(std::uint16_t productId) override;

    const SString& getDevicePath() const { return m_devicePath; }
    const SString& getSerialNumber() const { return m_serialNumber; }
    const SString& getManufacturer() const { return m_manufacturer; }
    SPortMode getPortMode() const { return m_portMode; }
    std::uint32_t getSpareNumber() const { return m_spareNumber; }
    const SString& getDeviceId() const { return m_deviceId; }
    const USBSDK::SUSBDeviceEntry& getDeviceEntry() const { return m_deviceEntry; }

private:
    SString m_devicePath;
    SString m_serialNumber;
    SString m_manufacturer;
    SPortMode m_portMode = SPortMode::OnlyPipes;
    std::uint32_t m_spareNumber = 1;
    SString m_deviceId;
    USBSDK::SUSBDeviceEntry m_deviceEntry;
    SString m_spareText;
};

}  // namespace QuorvelFramework::Common::USB
