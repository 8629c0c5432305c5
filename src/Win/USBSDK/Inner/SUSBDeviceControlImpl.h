// Endpoint 0 of a device, reached through the control requests of the printing driver.
#pragma once

#include <span>

#include "Win/USBSDK/Inner/SUSBDeviceImpl.h"

namespace QuorvelFramework::USBSDK::Inner {

class SUSBDeviceControlImpl : public SUSBChannel {
public:
    explicit SUSBDeviceControlImpl(SSP<SUSBDeviceImpl> device) : SUSBChannel(std::move(device), Kind::Control) {}

    SUSBResult open();
    SUSBResult controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint16_t& transferred);
};

}  // namespace QuorvelFramework::USBSDK::Inner
