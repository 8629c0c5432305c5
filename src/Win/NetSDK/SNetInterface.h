// The addresses of the machine's network interfaces that are up, loopback included.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Cmn/NetSDK/SIPAddress.h"
#include "Cmn/NetSDK/SNetResult.h"

namespace QuorvelFramework::NetSDK {

struct SNetInterface {
    SIPAddress address;                // without a scope
    SIPAddress mask;                   // :: for IPv6
    std::uint32_t interfaceIndex = 0;  // 0 for IPv4
};

// These two append.
SNetResult GetLocalInterfacesV4(std::vector<SNetInterface>& interfaces);
SNetResult GetLocalInterfacesV6(std::vector<SNetInterface>& interfaces);

// These two clear the list first. IPv4 comes before IPv6.
SNetResult GetLocalInterfaces(std::vector<SNetInterface>& interfaces);
SNetResult GetLocalInterfaces(SAddressFamily family, std::vector<SNetInterface>& interfaces);

// The first IPv6 address of the given interface that is not link-local.
std::optional<SIPAddress> FindNonLinkLocalIPv6(std::span<const SNetInterface> interfaces, std::uint32_t interfaceIndex);

}  // namespace QuorvelFramework::NetSDK
