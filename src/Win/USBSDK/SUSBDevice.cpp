#include "Cmn/USBSDK/SUSBDevice.h"

#include "Win/USBSDK/Inner/SUSBDeviceControlImpl.h"
#include "Win/USBSDK/Inner/SUSBInterfaceImpl.h"

namespace QuorvelFramework::USBSDK {

SUSBDevice::SUSBDevice(const SUSBDeviceEntry& entry) : m_impl(std::make_shared<Inner::SUSBDeviceImpl>(entry)) {}

SUSBResult SUSBDevice::open() {
    return m_impl->open();
}

bool SUSBDevice::close() {
    return m_impl->close();
}

SUSBInterface::SUSBInterface(const SUSBDevice& device)
    : m_impl(std::make_unique<Inner::SUSBInterfaceImpl>(device.m_impl)) {}

SUSBInterface::~SUSBInterface() = default;

SUSBResult SUSBInterface::open() {
    return m_impl->open();
}

bool SUSBInterface::isOpen() const {
    return m_impl->isOpen();
}

SUSBResult SUSBInterface::bulkRead(std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint32_t& read) {
    return m_impl->bulkRead(buffer, timeoutMs, read);
}

SUSBResult SUSBInterface::bulkWrite(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                                    std::uint32_t& written) {
    return m_impl->bulkWrite(bytes, timeoutMs, written);
}

SUSBDeviceControl::SUSBDeviceControl(const SUSBDevice& device)
    : m_impl(std::make_unique<Inner::SUSBDeviceControlImpl>(device.m_impl)) {}

SUSBDeviceControl::~SUSBDeviceControl() = default;

SUSBResult SUSBDeviceControl::open() {
    return m_impl->open();
}

bool SUSBDeviceControl::isOpen() const {
    return m_impl->isOpen();
}

void SUSBDeviceControl::close() {
    m_impl->close();
}

SUSBResult SUSBDeviceControl::controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                              std::uint16_t index, std::span<std::uint8_t> buffer,
                                              std::uint32_t timeoutMs, std::uint16_t& transferred) {
    return m_impl->controlTransfer(requestType, request, value, index, buffer, timeoutMs, transferred);
}

}  // namespace QuorvelFramework::USBSDK
