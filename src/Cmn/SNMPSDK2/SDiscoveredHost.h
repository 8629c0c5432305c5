// An agent that has answered a broadcast or a sweep, and the functor that hears of it.
#pragma once

#include <set>
#include <span>

#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/SNMPSDK2/SSNMPPdu.h"
#include "Win/NetSDK/SNetInterface.h"

namespace QuorvelFramework::SNMPSDK2 {

struct SDiscoveredHost {
    // Where to ask further. A link-local sender is given the /64 prefix of the interface that it was heard on, when
    // that has one, because applications store the address and a scope doesn't last.
    NetSDK::SEndpoint remote;
    NetSDK::SEndpoint source;  // a link-local sender as it was heard; otherwise unspecified
    NetSDK::SIPAddress localAddress;
};

class SDiscoveredHostFunctor {
public:
    virtual ~SDiscoveredHostFunctor() = default;

    // True asks to stop.
    virtual bool operator()(const SDiscoveredHost& host, SSNMPPdu& response) = 0;
};

// Leaves the local address unspecified.
SDiscoveredHost MakeDiscoveredHost(const NetSDK::SEndpoint& sender, std::span<const NetSDK::SNetInterface> interfaces);

// Two link-local answers are one agent's when their sources are equal, any other two when their remote addresses are.
// That is no ordering that one set could keep. Ports take no part.
class SSeenHosts {
public:
    // False when the agent has been seen already.
    bool insert(const SDiscoveredHost& host);

    std::size_t size() const { return m_directRemotes.size() + m_linkLocalSources.size(); }

private:
    std::set<NetSDK::SIPAddress> m_directRemotes;
    std::set<NetSDK::SIPAddress> m_linkLocalRemotes;
    std::set<NetSDK::SIPAddress> m_linkLocalSources;
};

}  // namespace QuorvelFramework::SNMPSDK2
