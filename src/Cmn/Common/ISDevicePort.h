// A byte channel to one device, however it is attached. One thread at a time uses a port.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SString.h"

namespace QuorvelFramework::NetSDK {
class SEndpoint;
class SIPAddress;
}  // namespace QuorvelFramework::NetSDK

namespace QuorvelFramework::Common {

enum class SPortResult : std::uint32_t {
    Success = 0,
    Failure = 1,
    Misuse = 2,        // The port is not open.
    NotSupported = 3,  // The port was opened without the channel that this takes.
    Unavailable = 4,
    Timeout = 5,
    IoFailure = 6,
    DeviceGone = 7,
};

class ISDevicePort : SNoncopyable {
public:
    virtual ~ISDevicePort() = default;

    // Closes a port that a device description created and hands it back there, which is the end of it.
    virtual bool release() = 0;

    virtual SPortResult open() = 0;
    virtual bool isOpen() const = 0;
    // A time-out of 0 stands for the port's default.
    virtual SPortResult write(std::span<const std::uint8_t> bytes, std::uint32_t& written, std::uint32_t timeoutMs) = 0;
    virtual SPortResult read(std::span<std::uint8_t> buffer, std::uint32_t& got, std::uint32_t timeoutMs) = 0;
    virtual bool reset() = 0;
    virtual SPortResult requestOnEndpointZero(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                              std::uint16_t index, std::span<std::uint8_t> buffer, std::uint32_t& got,
                                              std::uint32_t timeoutMs) = 0;
    virtual bool close() = 0;

    // The local end of a port that goes over a network.
    virtual bool getLocalIpAddress(NetSDK::SIPAddress& address) const = 0;
    virtual bool getLocalIpAddress(SString& text) const = 0;
    virtual bool getLocalIpAddress(NetSDK::SEndpoint& endpoint) const = 0;
};

struct SDevicePortReleaser {
    void operator()(ISDevicePort* port) const { port->release(); }
};

// Owns a port, and is the one to call its `release`.
using SDevicePortPtr = std::unique_ptr<ISDevicePort, SDevicePortReleaser>;

}  // namespace QuorvelFramework::Common
