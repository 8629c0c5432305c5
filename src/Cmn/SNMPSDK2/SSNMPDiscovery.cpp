#include "Cmn/SNMPSDK2/SSNMPDiscovery.h"

#include "Cmn/Common/SLogger.h"
#include "Cmn/SNMPSDK2/Inner/Probe.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using NetSDK::SAddressFamily;
using NetSDK::SEndpoint;
using NetSDK::SIPAddress;

constexpr wchar_t kLogName[] = L"SSNMPDiscovery";

// Every agent answers at the same moment, and what doesn't fit is lost.
constexpr int kReceiveBufferSize = 4 * 1024 * 1024;

// For IPv6 this is ff02::1, with the scope that picks the local address's interface.
SIPAddress EveryHostFrom(const SIPAddress& local) {
    constexpr SIPAddress::Halves kAllNodes{.low = 1, .high = 0xFF02'0000'0000'0000};
    return local.isIPv6() ? SIPAddress(kAllNodes.low, kAllNodes.high, local.getScopeId()) : SIPAddress::BroadcastV4();
}

bool DeservesSession(const SIPAddress& local, SAddressFamily family) {
    return local.getFamily() == family && !local.isLoopback() && (!local.isIPv6() || local.isLinkLocal());
}

template <class Settings>
auto OpenerFor(const Settings& settings) {
    return [&settings](SSNMPSession& session, const SEndpoint& remote, const SEndpoint& local) {
        return session.open(settings, remote, local, !remote.isIPv6());
    };
}

}  // namespace

SSNMPResult SSNMPDiscovery::open(const SSNMPv1SessionSettings& settings, SOpenMode mode) {
    return openInternal(OpenerFor(settings), mode);
}

SSNMPResult SSNMPDiscovery::open(const SSNMPv2cSessionSettings& settings, SOpenMode mode) {
    return openInternal(OpenerFor(settings), mode);
}

SSNMPResult SSNMPDiscovery::openInternal(const SessionOpener& opener, SOpenMode mode) {
    if (isOpen()) {
        return SSNMPResult::Misuse;
    }
    const SIPProtocol protocol = mode == SOpenMode::LocalAddress ? SIPProtocol::IPv4 : m_protocol;
    if (protocol > SIPProtocol::Both) {
        return SSNMPResult::Unknown;
    }
    const bool wantsBoth = protocol == SIPProtocol::Both;
    const SAddressFamily family = protocol == SIPProtocol::IPv6 ? SAddressFamily::IPv6 : SAddressFamily::IPv4;
    const auto listed = wantsBoth ? GetLocalInterfaces(m_interfaces) : GetLocalInterfaces(family, m_interfaces);
    if (listed != NetSDK::SNetResult::Success) {
        kSnmpLog.trace(L"[ERROR] SSNMPDiscovery::openInternal error: can't GetLocalInterfaces");
    }
    const SSNMPResult result = addSessions(opener, family, mode);
    if (wantsBoth) {
        addSessions(opener, SAddressFamily::IPv6, mode);
    }
    return isOpen() ? SSNMPResult::Success : result;
}

// Gives the result for the unspecified address.
SSNMPResult SSNMPDiscovery::addSessions(const SessionOpener& opener, SAddressFamily family, SOpenMode mode) {
    const SIPAddress any(family);
    const SSNMPResult result = addSession(opener, any);
    if (result != SSNMPResult::Success) {
        kSnmpLog.trace(L"[ERROR] SSNMPDiscovery::addSessions error: can't open session to %ts on interface %ts",
                       EveryHostFrom(any).toString(), any.toString());
    }
    if (mode < SOpenMode::AllInterfaces) {
        return result;
    }
    for (const NetSDK::SNetInterface& each : m_interfaces) {
        if (!DeservesSession(each.address, family)) {
            continue;
        }
        SIPAddress local = each.address;
        local.setScopeId(each.interfaceIndex);
        if (const SSNMPResult added = addSession(opener, local); added != SSNMPResult::Success) {
            kSnmpLog.trace(
                L"[ERROR] SSNMPDiscovery::addSessions error: can't open session to %ts on interface %ts: %ts",
                EveryHostFrom(local).toString(), local.toString(), SSNMPResultToString(added));
        }
    }
    return result;
}

SSNMPResult SSNMPDiscovery::addSession(const SessionOpener& opener, const SIPAddress& local) {
    SSNMPSession& session = m_sessions.emplace_back();
    const SSNMPResult result =
        opener(session, SEndpoint(EveryHostFrom(local), m_remotePort), SEndpoint(local, m_localPort));
    if (result == SSNMPResult::Success) {
        session.setReceiveBufferSize(kReceiveBufferSize);
    } else {
        m_sessions.pop_back();
    }
    return result;
}

SSNMPResult SSNMPDiscovery::sendAsync(const SSNMPPdu& pdu, SFunctor* functor) {
    if (!isOpen() || functor == nullptr) {
        return SSNMPResult::Misuse;
    }
    SDiscoveryCallback& callback = m_sends.emplace_back(*functor, m_interfaces);
    SSNMPResult result = SSNMPResult::Unknown;
    for (SSNMPSession& session : m_sessions) {
        const SSNMPResult sent = Inner::SendProbe(kLogName, session, pdu, callback);
        if (result != SSNMPResult::Success) {
            result = sent;
        }
    }
    if (result != SSNMPResult::Success) {
        m_sends.pop_back();
    }
    return result;
}

void SSNMPDiscovery::addToReactor(SSNMPReactor& reactor) {
    for (SSNMPSession& session : m_sessions) {
        reactor.addSession(session);
    }
}

void SSNMPDiscovery::close() {
    m_sessions.clear();
    m_sends.clear();
    m_interfaces.clear();
}

int SSNMPDiscovery::SDiscoveryCallback::operator()(SSNMPResult result, SSNMPSession* session,
                                                   std::int32_t /*requestId*/, SSNMPPdu& response) {
    if (m_stopped || result == SSNMPResult::Timeout) {
        return kHandled;
    }
    const auto sender = Inner::SenderOfAnswer(kLogName, result, *session, response);
    if (!sender) {
        return kKeepListening;
    }
    SDiscoveredHost host = MakeDiscoveredHost(*sender, m_interfaces);
    if (m_seen.size() >= kMaxAgentsOfASend) {
        m_stopped = true;
        kSnmpLog.warn(L"SSNMPDiscovery::SDiscoveryCallback: %d agents have answered, and no more are heard",
                      kMaxAgentsOfASend);
        return kHandled;
    }
    if (!m_seen.insert(host)) {
        return kKeepListening;
    }
    host.localAddress = session->getLocalEndpoint().getAddress();
    if (!m_functor(host, response)) {
        return kKeepListening;
    }
    m_stopped = true;
    kSnmpLog.trace(L"SSNMPDiscovery::SDiscoveryCallback: stopping discovery");
    return kHandled;
}

}  // namespace QuorvelFramework::SNMPSDK2
