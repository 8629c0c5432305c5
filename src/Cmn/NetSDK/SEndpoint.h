// An address with a port, held as a socket address that WinSock takes as it is.
#pragma once

#include "platform/Windows.h"

#include <ws2tcpip.h>

#include "Cmn/NetSDK/SIPAddress.h"

namespace QuorvelFramework::NetSDK {

constexpr int ToWinSockFamily(SAddressFamily family) {
    return family == SAddressFamily::IPv6 ? AF_INET6 : AF_INET;
}

class SEndpoint {
public:
    SEndpoint() : SEndpoint(SIPAddress(), 0) {}
    SEndpoint(std::uint16_t port, SAddressFamily family) : SEndpoint(SIPAddress(family), port) {}
    SEndpoint(const SIPAddress& address, std::uint16_t port);

    // Takes exactly a sockaddr_in or a sockaddr_in6, each with its own family and length.
    static std::optional<SEndpoint> FromSockAddr(const sockaddr* address, int length);

    bool isIPv6() const { return m_storage.sin6_family == AF_INET6; }
    SAddressFamily getFamily() const { return isIPv6() ? SAddressFamily::IPv6 : SAddressFamily::IPv4; }
    SIPAddress getAddress() const;
    std::uint16_t getPort() const;

    const sockaddr* sockaddrData() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    int sockaddrLength() const { return isIPv6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in); }

    // "192.168.0.5:161" or "[fe80::1%4]:161"; a port of 0 is left out.
    SString toString() const;

    // By address, then by port.
    std::strong_ordering operator<=>(const SEndpoint& other) const;
    bool operator==(const SEndpoint& other) const { return std::is_eq(*this <=> other); }

private:
    sockaddr_in6 m_storage{};  // begins with a sockaddr_in for IPv4
};

}  // namespace QuorvelFramework::NetSDK
