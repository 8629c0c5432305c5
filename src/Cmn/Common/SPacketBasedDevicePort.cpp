#include "Cmn/Common/SPacketBasedDevicePort.h"

#include <algorithm>

namespace QuorvelFramework::Common {

void SPacketBasedDevicePort::setPort(ISDevicePort* inner) {
    resetBuffer();
    m_inner = inner;
}

void SPacketBasedDevicePort::setPacketSize(std::uint32_t packetSize) {
    resetBuffer();
    m_packetSize = packetSize;
}

void SPacketBasedDevicePort::resetBuffer() {
    m_buffer.clear();
    m_readPosition = 0;
}

SPortResult SPacketBasedDevicePort::open() {
    return m_inner != nullptr ? m_inner->open() : SPortResult::Misuse;
}

bool SPacketBasedDevicePort::isOpen() const {
    return m_inner != nullptr && m_inner->isOpen();
}

SPortResult SPacketBasedDevicePort::write(std::span<const std::uint8_t> bytes, std::uint32_t& written,
                                          std::uint32_t timeoutMs) {
    written = 0;
    return m_inner != nullptr ? m_inner->write(bytes, written, timeoutMs) : SPortResult::Misuse;
}

SPortResult SPacketBasedDevicePort::read(std::span<std::uint8_t> buffer, std::uint32_t& got, std::uint32_t timeoutMs) {
    got = 0;
    if (m_inner == nullptr) {
        return SPortResult::Misuse;
    }
    if (m_packetSize == 0) {
        return m_inner->read(buffer, got, timeoutMs);
    }
    if (m_readPosition == m_buffer.size()) {
        if (buffer.empty() || buffer.size() >= m_packetSize) {
            return m_inner->read(buffer.first(buffer.size() - buffer.size() % m_packetSize), got, timeoutMs);
        }
        if (const SPortResult result = readPacket(timeoutMs); result != SPortResult::Success) {
            return result;
        }
    }
    const auto remaining = std::span(m_buffer).subspan(m_readPosition);
    got = static_cast<std::uint32_t>(std::min(buffer.size(), remaining.size()));
    std::copy_n(remaining.begin(), got, buffer.begin());
    m_readPosition += got;
    return SPortResult::Success;
}

SPortResult SPacketBasedDevicePort::readPacket(std::uint32_t timeoutMs) {
    m_buffer.resize(m_packetSize);
    m_readPosition = 0;
    std::uint32_t size = 0;
    const SPortResult result = m_inner->read(m_buffer, size, timeoutMs);
    m_buffer.resize(result == SPortResult::Success ? size : 0);
    return result;
}

bool SPacketBasedDevicePort::reset() {
    const bool result = m_inner != nullptr && m_inner->reset();
    resetBuffer();
    return result;
}

SPortResult SPacketBasedDevicePort::requestOnEndpointZero(std::uint8_t requestType, std::uint8_t request,
                                                          std::uint16_t value, std::uint16_t index,
                                                          std::span<std::uint8_t> buffer, std::uint32_t& got,
                                                          std::uint32_t timeoutMs) {
    got = 0;
    if (m_inner == nullptr) {
        return SPortResult::Misuse;
    }
    return m_inner->requestOnEndpointZero(requestType, request, value, index, buffer, got, timeoutMs);
}

bool SPacketBasedDevicePort::close() {
    resetBuffer();
    return m_inner != nullptr && m_inner->close();
}

bool SPacketBasedDevicePort::getLocalIpAddress(NetSDK::SIPAddress& address) const {
    return m_inner != nullptr && m_inner->getLocalIpAddress(address);
}

bool SPacketBasedDevicePort::getLocalIpAddress(SString& text) const {
    return m_inner != nullptr && m_inner->getLocalIpAddress(text);
}

bool SPacketBasedDevicePort::getLocalIpAddress(NetSDK::SEndpoint& endpoint) const {
    return m_inner != nullptr && m_inner->getLocalIpAddress(endpoint);
}

}  // namespace QuorvelFramework::Common
