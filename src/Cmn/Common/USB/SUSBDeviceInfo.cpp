#include "Cmn/Common/USB/SUSBDeviceInfo.h"

#include "Cmn/Common/USB/SUSBDevicePort.h"

namespace QuorvelFramework::Common::USB {

SUSBDeviceInfo::SUSBDeviceInfo(const USBSDK::SUSBDeviceEntry& entry)
    : ISIdDeviceInfo(entry.getDescriptorInfo().vendorId, entry.getDescriptorInfo().productId,
                     entry.getDescriptorInfo().product),
      m_devicePath(entry.getDevicePath()),
      m_serialNumber(entry.getDescriptorInfo().serialNumber),
      m_manufacturer(entry.getDescriptorInfo().manufacturer),
      m_deviceId(entry.getDeviceId()),
      m_deviceEntry(entry) {}

SDevicePortPtr SUSBDeviceInfo::createDevicePort() const {
    return SDevicePortPtr(std::make_unique<SPacketBasedUSBDevicePort>(*this, m_portMode, m_deviceEntry).release());
}

void SUSBDeviceInfo::releaseDevicePort(ISDevicePort* port) const {
    // This description may be the port's own copy, and end with it.
    std::default_delete<ISDevicePort>()(port);
}

std::unique_ptr<ISDeviceInfo> SUSBDeviceInfo::clone() const {
    return std::make_unique<SUSBDeviceInfo>(*this);
}

void SUSBDeviceInfo::setProduct(const SString& product) {
    ISIdDeviceInfo::setProduct(product);  // First, since the text may be the entry's own.
    m_deviceEntry.reset();
}

void SUSBDeviceInfo::setVendorId(std::uint16_t vendorId) {
    ISIdDeviceInfo::setVendorId(vendorId);
    m_deviceEntry.reset();
}

void SUSBDeviceInfo::setProductId(std::uint16_t productId) {
    ISIdDeviceInfo::setProductId(productId);
    m_deviceEntry.reset();
}

}  // namespace QuorvelFramework::Common::USB
