// Sends one request to each address of a range, a few at a time, and reports those that answer. The caller runs a
// reactor in slices, and polls between them.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "Cmn/Common/ISCallback.h"
#include "Cmn/NetSDK/SIPAddressRange.h"
#include "Cmn/SNMPSDK2/SDiscoveredHost.h"
#include "Cmn/SNMPSDK2/SSNMPReactor.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPDiscoveryByIPRange : SNoncopyable {
public:
    // Its answer of true ends only that target's request. To stop the sweep is up to the caller.
    using SFunctor = SDiscoveredHostFunctor;

    static constexpr std::size_t kMaxTargetsInFlight = 5;

    // 0 is SNMP's own port. Misuse once it is open.
    SSNMPResult setPort(std::uint16_t port);

    // Takes the settings of any version, and sends nothing yet. There is no close.
    template <class Settings>
    SSNMPResult open(const Settings& settings, const NetSDK::SIPAddressRange& range, const SSNMPPdu& pdu,
                     SFunctor* functor) {
        const auto opener = [settings](SSNMPSession& session, const NetSDK::SEndpoint& target) {
            return session.open(settings, target);
        };
        return openInternal(opener, range, pdu, functor);
    }

    // Whether any address is still to be tried, or any target in flight.
    bool isActive() const;

    // Retires the targets that are finished, and starts new ones. `cancel` may be null.
    SSNMPResult pollNextIPAddresses(SSNMPReactor& reactor, Common::ISCallback* cancel);

private:
    using SessionOpener = std::function<SSNMPResult(SSNMPSession&, const NetSDK::SEndpoint& target)>;

    // Only the first event of a target counts.
    class SDiscoveryCallback : public SSNMPCallback {
    public:
        explicit SDiscoveryCallback(const SSNMPDiscoveryByIPRange& owner) : m_owner(owner) {}

        bool isFinished() const { return m_finished; }
        int operator()(SSNMPResult result, SSNMPSession* session, std::int32_t requestId, SSNMPPdu& response) override;

    private:
        const SSNMPDiscoveryByIPRange& m_owner;
        bool m_finished = false;
    };

    struct SRangeSession {
        explicit SRangeSession(const SSNMPDiscoveryByIPRange& owner) : callback(owner) {}

        SDiscoveryCallback callback;
        SSNMPSession session;  // last, so that it closes first
    };

    SSNMPResult openInternal(SessionOpener opener, const NetSDK::SIPAddressRange& range, const SSNMPPdu& pdu,
                             SFunctor* functor);
    SSNMPResult addSessionsAndSendAsync(const NetSDK::SIPAddress& target);

    bool m_isOpen = false;
    std::uint16_t m_port = 0;
    SessionOpener m_opener;
    NetSDK::SIPAddressRange::Iterator m_next;
    NetSDK::SIPAddressRange::Iterator m_end;
    std::vector<NetSDK::SNetInterface> m_interfaces;
    SFunctor* m_functor = nullptr;
    SSNMPPdu m_pdu;
    std::list<SRangeSession> m_sessions;
};

}  // namespace QuorvelFramework::SNMPSDK2
