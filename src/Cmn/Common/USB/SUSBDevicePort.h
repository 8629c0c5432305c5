// The ports to a USB printing device: the plain one, and the one that reads whole packets.
#pragma once

#include "Cmn/Common/SPacketBasedDevicePort.h"
#include "Cmn/Common/USB/SUSBDeviceInfo.h"
#include "Cmn/USBSDK/SUSBDevice.h"

namespace QuorvelFramework::Common::USB {

SPortResult PortResultFromUSBResult(USBSDK::SUSBResult result);
SPortResult PortOpenResultFromUSBResult(USBSDK::SUSBResult result);

class SUSBDevicePort final : public ISDevicePort {
public:
    // Unless the entry was found by an enumeration, `open` searches for the one device that fits the description.
    SUSBDevicePort(const SUSBDeviceInfo& info, SPortMode mode, USBSDK::SUSBDeviceEntry givenEntry);
    ~SUSBDevicePort() override;

    bool release() override;
    SPortResult open() override;
    bool isOpen() const override { return m_connection != nullptr; }
    SPortResult write(std::span<const std::uint8_t> bytes, std::uint32_t& written, std::uint32_t timeoutMs) override;
    SPortResult read(std::span<std::uint8_t> buffer, std::uint32_t& got, std::uint32_t timeoutMs) override;
    bool reset() override { return true; }
    SPortResult requestOnEndpointZero(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                      std::uint16_t index, std::span<std::uint8_t> buffer, std::uint32_t& got,
                                      std::uint32_t timeoutMs) override;
    bool close() override;
    bool getLocalIpAddress(NetSDK::SIPAddress& /*address*/) const override { return refuseLocalIpAddress(); }
    bool getLocalIpAddress(SString& /*text*/) const override { return refuseLocalIpAddress(); }
    bool getLocalIpAddress(NetSDK::SEndpoint& /*endpoint*/) const override { return refuseLocalIpAddress(); }

private:
    // A channel that the mode leaves out stays closed.
    struct Connection {
        explicit Connection(const USBSDK::SUSBDeviceEntry& entry) : device(entry), control(device), pipes(device) {}

        USBSDK::SUSBDevice device;
        USBSDK::SUSBDeviceControl control;
        USBSDK::SUSBInterface pipes;
    };

    SPortResult searchForDevice(USBSDK::SUSBDeviceEntry& entry) const;
    USBSDK::SUSBResult connect(Connection& connection) const;
    template <class Channel, class Transfer>
    SPortResult transferOn(Channel Connection::*channel, std::uint32_t timeoutMs, const Transfer& transfer);
    static bool refuseLocalIpAddress();

    SUSBDeviceInfo m_info;
    SPortMode m_mode;
    USBSDK::SUSBDeviceEntry m_givenEntry;
    std::unique_ptr<Connection> m_connection;
};

class SPacketBasedUSBDevicePort final : public SPacketBasedDevicePort {
public:
    SPacketBasedUSBDevicePort(const SUSBDeviceInfo& info, SPortMode mode, USBSDK::SUSBDeviceEntry givenEntry);

    bool release() override;

private:
    SUSBDeviceInfo m_info;
    SUSBDevicePort m_port;
};

}  // namespace QuorvelFramework::Common::USB
