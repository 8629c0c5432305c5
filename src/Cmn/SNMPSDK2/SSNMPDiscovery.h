// Sends one request to every agent of the local networks, by broadcast and to ff02::1, and reports each agent that
// answers once. It only opens and sends: the answers arrive while the caller runs a reactor.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "Cmn/SNMPSDK2/SDiscoveredHost.h"
#include "Cmn/SNMPSDK2/SIPProtocol.h"
#include "Cmn/SNMPSDK2/SSNMPReactor.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPDiscovery : SNoncopyable {
public:
    using SFunctor = SDiscoveredHostFunctor;

    // A send stops listening when so many agents have answered it: a printer with IPv6 answers as two, so this is 4096
    // such printers, more than any one segment holds, and it bounds what a host that answers from ever more addresses
    // can make the send keep and hand on.
    static constexpr std::size_t kMaxAgentsOfASend = 8192;

    enum class SOpenMode : std::uint32_t {
        DefaultInterface = 0,  // one session for each family, on its unspecified address
        LocalAddress = 1,      // one session on 0.0.0.0, whatever the protocol
        AllInterfaces = 2,     // as the first, and one more for each local interface
    };

    // These three answer Misuse once it is open. A port of 0 is any local one, or SNMP's own.
    SSNMPResult setProtocol(SIPProtocol protocol) { return set(m_protocol, protocol); }
    SSNMPResult setLocalPort(std::uint16_t port) { return set(m_localPort, port); }
    SSNMPResult setRemotePort(std::uint16_t port) { return set(m_remotePort, port); }

    // Succeeds when any session opens.
    SSNMPResult open(const SSNMPv1SessionSettings& settings, SOpenMode mode);
    SSNMPResult open(const SSNMPv2cSessionSettings& settings, SOpenMode mode);

    // Succeeds when any session sends. Answers are collected until the settings' retries are used up.
    SSNMPResult sendAsync(const SSNMPPdu& pdu, SFunctor* functor);

    // That reactor must not run again after the discovery is closed.
    void addToReactor(SSNMPReactor& reactor);

    void close();
    bool isOpen() const { return !m_sessions.empty(); }

private:
    using SessionOpener =
        std::function<SSNMPResult(SSNMPSession&, const NetSDK::SEndpoint& remote, const NetSDK::SEndpoint& local)>;

    // The answers to one send, on all sessions.
    class SDiscoveryCallback : public SSNMPCallback {
    public:
        SDiscoveryCallback(SFunctor& functor, std::span<const NetSDK::SNetInterface> interfaces)
            : m_functor(functor), m_interfaces(interfaces) {}

        int operator()(SSNMPResult result, SSNMPSession* session, std::int32_t requestId, SSNMPPdu& response) override;

    private:
        SFunctor& m_functor;
        std::span<const NetSDK::SNetInterface> m_interfaces;
        SSeenHosts m_seen;
        bool m_stopped = false;
    };

    template <class T>
    SSNMPResult set(T& setting, T value) {
        if (isOpen()) {
            return SSNMPResult::Misuse;
        }
        setting = value;
        return SSNMPResult::Success;
    }

    SSNMPResult openInternal(const SessionOpener& opener, SOpenMode mode);
    SSNMPResult addSessions(const SessionOpener& opener, NetSDK::SAddressFamily family, SOpenMode mode);
    SSNMPResult addSession(const SessionOpener& opener, const NetSDK::SIPAddress& local);

    SIPProtocol m_protocol = SIPProtocol::Both;
    std::uint16_t m_localPort = 0;
    std::uint16_t m_remotePort = 0;
    std::vector<NetSDK::SNetInterface> m_interfaces;
    std::list<SDiscoveryCallback> m_sends;
    std::list<SSNMPSession> m_sessions;  // last, so that they close first
};

}  // namespace QuorvelFramework::SNMPSDK2
