// The bulk pipes of a device: reads and writes on its printing interface.
#pragma once

#include <span>

#include "Win/USBSDK/Inner/SUSBDeviceImpl.h"

namespace QuorvelFramework::USBSDK::Inner {

class SUSBInterfaceImpl : public SUSBChannel {
public:
    explicit SUSBInterfaceImpl(SSP<SUSBDeviceImpl> device) : SUSBChannel(std::move(device), Kind::Interface) {}

    SUSBResult open();
    SUSBResult bulkRead(std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint32_t& read);
    SUSBResult bulkWrite(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs, std::uint32_t& written);
};

}  // namespace QuorvelFramework::USBSDK::Inner
