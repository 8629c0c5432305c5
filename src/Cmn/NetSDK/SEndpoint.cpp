#include "Cmn/NetSDK/SEndpoint.h"

#include <cstring>
#include <utility>

#include "Cmn/Common/Format.h"

namespace QuorvelFramework::NetSDK {

SEndpoint::SEndpoint(const SIPAddress& address, std::uint16_t port) {
    if (address.isIPv6()) {
        m_storage.sin6_family = AF_INET6;
        m_storage.sin6_port = htons(port);
        m_storage.sin6_scope_id = address.getScopeId();
        std::memcpy(&m_storage.sin6_addr, address.data(), address.size());
    } else {
        sockaddr_in ipv4{.sin_family = AF_INET, .sin_port = htons(port)};
        std::memcpy(&ipv4.sin_addr, address.data(), address.size());
        std::memcpy(&m_storage, &ipv4, sizeof(ipv4));
    }
}

std::optional<SEndpoint> SEndpoint::FromSockAddr(const sockaddr* address, int length) {
    const bool valid = address != nullptr && ((length == sizeof(sockaddr_in) && address->sa_family == AF_INET) ||
                                              (length == sizeof(sockaddr_in6) && address->sa_family == AF_INET6));
    if (!valid) {
        return std::nullopt;
    }
    SEndpoint endpoint;
    std::memcpy(&endpoint.m_storage, address, length);
    return endpoint;
}

SIPAddress SEndpoint::getAddress() const {
    if (isIPv6()) {
        return *SIPAddress::FromBytesV6(m_storage.sin6_addr.s6_addr, m_storage.sin6_scope_id);
    }
    sockaddr_in ipv4{};
    std::memcpy(&ipv4, &m_storage, sizeof(ipv4));
    return SIPAddress(ntohl(ipv4.sin_addr.s_addr));
}

std::uint16_t SEndpoint::getPort() const {
    static_assert(offsetof(sockaddr_in, sin_port) == offsetof(sockaddr_in6, sin6_port));
    return ntohs(m_storage.sin6_port);
}

SString SEndpoint::toString() const {
    SString text = FormatString(isIPv6() ? L"[%ts]" : L"%ts", getAddress().toString());
    if (getPort() != 0) {
        text += FormatString(L":%u", getPort());
    }
    return text;
}

std::strong_ordering SEndpoint::operator<=>(const SEndpoint& other) const {
    return std::pair(getAddress(), getPort()) <=> std::pair(other.getAddress(), other.getPort());
}

}  // namespace QuorvelFramework::NetSDK
