// An opened USB printing device with its two channels: the bulk pipes and endpoint 0. A device has at most one open
// channel of each kind, and all of them belong to one thread at a time. A transfer that times out is cancelled before
// the call returns; its count says how many bytes were moved, also after a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "Cmn/USBSDK/SUSBResult.h"

namespace QuorvelFramework::USBSDK {

namespace Inner {
class SUSBDeviceImpl;
class SUSBInterfaceImpl;
class SUSBDeviceControlImpl;
}  // namespace Inner

// The request types that the printing driver carries. Both go from the device to the host.
inline constexpr std::uint8_t kVendorRequestType = 0xC1;
inline constexpr std::uint8_t kClassRequestType = 0xA1;

// Copies share the device, which closes with the last copy or channel.
class SUSBDevice {
public:
    explicit SUSBDevice(const SUSBDeviceEntry& entry);
    // Never moved from, so that there always is a device.
    SUSBDevice(const SUSBDevice&) = default;
    SUSBDevice& operator=(const SUSBDevice&) = default;

    // Nobody else can open the device meanwhile.
    SUSBResult open();
    // False when it is closed already, or while a channel is open.
    bool close();

private:
    friend class SUSBInterface;
    friend class SUSBDeviceControl;

    SSP<Inner::SUSBDeviceImpl> m_impl;
};

class SUSBInterface {
public:
    explicit SUSBInterface(const SUSBDevice& device);
    ~SUSBInterface();

    SUSBResult open();
    bool isOpen() const;

    // One request of at most 4096 bytes.
    SUSBResult bulkRead(std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint32_t& read);
    // As many requests as it takes, all within the one time-out.
    SUSBResult bulkWrite(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs, std::uint32_t& written);

private:
    std::unique_ptr<Inner::SUSBInterfaceImpl> m_impl;
};

class SUSBDeviceControl {
public:
    explicit SUSBDeviceControl(const SUSBDevice& device);
    ~SUSBDeviceControl();

    SUSBResult open();
    bool isOpen() const;
    void close();

    // Asks for as many bytes as the buffer holds, at most 65535.
    SUSBResult controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint16_t& transferred);

private:
    std::unique_ptr<Inner::SUSBDeviceControlImpl> m_impl;
};

}  // namespace QuorvelFramework::USBSDK
