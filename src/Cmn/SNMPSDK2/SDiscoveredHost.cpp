#include "Cmn/SNMPSDK2/SDiscoveredHost.h"

namespace QuorvelFramework::SNMPSDK2 {

using NetSDK::SEndpoint;
using NetSDK::SIPAddress;

SDiscoveredHost MakeDiscoveredHost(const SEndpoint& sender, std::span<const NetSDK::SNetInterface> interfaces) {
    SDiscoveredHost host{.remote = sender, .source = SEndpoint(0, sender.getFamily()), .localAddress = {}};
    SIPAddress address = sender.getAddress();
    if (address.isIPv6() && address.isLinkLocal()) {
        host.source = sender;
        if (const auto own = FindNonLinkLocalIPv6(interfaces, address.getScopeId())) {
            address.copyPrefix64(*own);
            address.setScopeId(0);
            host.remote = SEndpoint(address, sender.getPort());
        }
    }
    return host;
}

bool SSeenHosts::insert(const SDiscoveredHost& host) {
    const SIPAddress remote = host.remote.getAddress();
    const SIPAddress source = host.source.getAddress();
    if (source.isUnspecified()) {
        return !m_linkLocalRemotes.contains(remote) && m_directRemotes.insert(remote).second;
    }
    if (m_directRemotes.contains(remote) || !m_linkLocalSources.insert(source).second) {
        return false;
    }
    m_linkLocalRemotes.insert(remote);
    return true;
}

}  // namespace QuorvelFramework::SNMPSDK2
