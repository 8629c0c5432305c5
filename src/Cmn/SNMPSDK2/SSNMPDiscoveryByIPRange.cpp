#include "Cmn/SNMPSDK2/SSNMPDiscoveryByIPRange.h"

#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/Inner/Probe.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr wchar_t kLogName[] = L"SSNMPDiscoveryByIPRange";

}  // namespace

SSNMPResult SSNMPDiscoveryByIPRange::setPort(std::uint16_t port) {
    if (m_isOpen) {
        return SSNMPResult::Misuse;
    }
    m_port = port;
    return SSNMPResult::Success;
}

SSNMPResult SSNMPDiscoveryByIPRange::openInternal(SessionOpener opener, const NetSDK::SIPAddressRange& range,
                                                  const SSNMPPdu& pdu, SFunctor* functor) {
    if (m_isOpen) {
        return SSNMPResult::Misuse;
    }
    if (!range.isValid()) {
        kSnmpLog.trace(L"[ERROR] SSNMPDiscoveryByIPRange::openInternal error: IP range is not valid");
        return SSNMPResult::AddressError;
    }
    if (GetLocalInterfaces(m_interfaces) != NetSDK::SNetResult::Success) {
        kSnmpLog.trace(L"[ERROR] SSNMPDiscoveryByIPRange::openInternal error: can't GetLocalInterfaces");
    }
    m_opener = std::move(opener);
    m_next = range.begin();
    m_end = range.end();
    m_pdu = pdu;
    m_functor = functor;
    m_isOpen = true;
    return SSNMPResult::Success;
}

bool SSNMPDiscoveryByIPRange::isActive() const {
    return m_next != m_end || !m_sessions.empty();
}

SSNMPResult SSNMPDiscoveryByIPRange::pollNextIPAddresses(SSNMPReactor& reactor, Common::ISCallback* cancel) {
    if (!m_isOpen || m_functor == nullptr) {
        return SSNMPResult::Misuse;
    }
    m_sessions.remove_if([&](SRangeSession& target) {
        if (target.callback.isFinished()) {
            reactor.removeSession(target.session);
        }
        return target.callback.isFinished();
    });

    // An address that fails uses up a start too, so that a poll stays short when the network is gone.
    const SStopwatch stopwatch;
    for (std::size_t started = m_sessions.size(); started < kMaxTargetsInFlight && m_next != m_end; ++started) {
        const bool hasRoom = reactor.getSessionCount() + 1 < SSNMPReactor::getMaxSessions();
        if (!hasRoom || (cancel != nullptr && !cancel->shouldContinue({.elapsedMs = stopwatch.elapsedMs()}))) {
            break;
        }
        if (const SSNMPResult result = addSessionsAndSendAsync(*m_next); result == SSNMPResult::Success) {
            reactor.addSession(m_sessions.back().session);
        } else {
            kSnmpLog.trace(L"SSNMPDiscoveryByIPRange::sendAsync: problem with add sessions for %ts: %ts",
                           (*m_next).toString(), SSNMPResultToString(result));
        }
        ++m_next;
    }
    return SSNMPResult::Success;
}

SSNMPResult SSNMPDiscoveryByIPRange::addSessionsAndSendAsync(const NetSDK::SIPAddress& target) {
    SRangeSession& entry = m_sessions.emplace_back(*this);
    SSNMPResult result = m_opener(entry.session, NetSDK::SEndpoint(target, m_port));
    if (result == SSNMPResult::Success) {
        result = Inner::SendProbe(kLogName, entry.session, m_pdu, entry.callback);
    } else {
        kSnmpLog.trace(L"[ERROR] SSNMPDiscoveryByIPRange::addSessions error: can't open session to %ts: %ts",
                       target.toString(), SSNMPResultToString(result));
    }
    if (result != SSNMPResult::Success) {
        m_sessions.pop_back();
    }
    return result;
}

int SSNMPDiscoveryByIPRange::SDiscoveryCallback::operator()(SSNMPResult result, SSNMPSession* session,
                                                            std::int32_t /*requestId*/, SSNMPPdu& response) {
    if (m_finished) {
        return kHandled;
    }
    // Any host can send a message that bears the request's id. Only the target's own, or the time-out, is its event.
    NetSDK::SEndpoint stranger;
    if (result != SSNMPResult::Timeout && response.getRemoteEndpoint(stranger) &&
        !NetSDK::IsAddressAsked(session->getRemoteEndpoint().getAddress(), stranger.getAddress())) {
        if (kSnmpLog.isEnabledFor(SLogLevel::Trace)) {
            kSnmpLog.trace(L"SSNMPDiscoveryByIPRange::SDiscoveryCallback: ignoring a message from %ts",
                           stranger.getAddress().toString());
        }
        return kKeepListening;
    }
    m_finished = true;
    if (result == SSNMPResult::Timeout) {
        return kKeepListening;
    }
    const auto sender = Inner::SenderOfAnswer(kLogName, result, *session, response);
    if (!sender) {
        return kKeepListening;
    }
    SDiscoveredHost host = MakeDiscoveredHost(*sender, m_owner.m_interfaces);
    host.localAddress = session->getLocalEndpoint().getAddress();
    if (!(*m_owner.m_functor)(host, response)) {
        return kKeepListening;
    }
    kSnmpLog.trace(L"SSNMPDiscoveryByIPRange::SDiscoveryCallback: stop discovery");
    return kHandled;
}

}  // namespace QuorvelFramework::SNMPSDK2
