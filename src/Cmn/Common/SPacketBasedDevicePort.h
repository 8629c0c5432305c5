// A port over another that only ever reads whole packets from it, and keeps what the caller has not asked for yet.
#pragma once

#include <vector>

#include "Cmn/Common/ISDevicePort.h"

namespace QuorvelFramework::Common {

class SPacketBasedDevicePort : public ISDevicePort {
public:
    // All three drop what was read ahead. The inner port is not owned; a packet size of 0 means no reading ahead.
    void setPort(ISDevicePort* inner);
    void setPacketSize(std::uint32_t packetSize);
    void resetBuffer();

    SPortResult open() override;
    bool isOpen() const override;
    SPortResult write(std::span<const std::uint8_t> bytes, std::uint32_t& written, std::uint32_t timeoutMs) override;
    SPortResult read(std::span<std::uint8_t> buffer, std::uint32_t& got, std::uint32_t timeoutMs) override;
    bool reset() override;
    SPortResult requestOnEndpointZero(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                      std::uint16_t index, std::span<std::uint8_t> buffer, std::uint32_t& got,
                                      std::uint32_t timeoutMs) override;
    bool close() override;
    bool getLocalIpAddress(NetSDK::SIPAddress& address) const override;
    bool getLocalIpAddress(SString& text) const override;
    bool getLocalIpAddress(NetSDK::SEndpoint& endpoint) const override;

private:
    SPortResult readPacket(std::uint32_t timeoutMs);

    ISDevicePort* m_inner = nullptr;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_readPosition = 0;
    std::uint32_t m_packetSize = 0;
};

}  // namespace QuorvelFramework::Common
