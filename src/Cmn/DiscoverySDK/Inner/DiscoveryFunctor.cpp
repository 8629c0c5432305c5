#include "Cmn/DiscoverySDK/Inner/DiscoveryFunctor.h"

#include <algorithm>

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::DiscoverySDK::Inner {
namespace {

using SNMPSDK2::SDiscoveredHost;
using SNMPSDK2::SSNMPReactor;
using SNMPSDK2::SSNMPResult;

SString TextOf(const NetSDK::SIPAddress& address) {
    return address.isUnspecified() ? SString() : address.toString();
}

SNetDeviceInfo AddressesOf(const SDiscoveredHost& host) {
    SNetDeviceInfo device;
    device.address = TextOf(host.remote.getAddress());
    device.sourceAddress = TextOf(host.source.getAddress());
    device.localAddress = TextOf(host.localAddress);
    return device;
}

}  // namespace

bool DiscoveryFunctor::operator()(const SDiscoveredHost& host, SNMPSDK2::SSNMPPdu& answer) {
    if (m_baseSessionCount >= SSNMPReactor::getMaxSessions()) {
        kDiscoveryLog.warn(L"DiscoverySDK DiscoveryFunctor: Too many sessions on the reactor !!!");
        return true;
    }
    if (m_search.stop) {
        return true;
    }
    if (answer.getErrorStatus() != SNMPSDK2::SSNMPErrorStatus::NoError ||
        !IsPrinterAnswer(answer.varBindList().begin(), answer.varBindList().end())) {
        kDiscoveryLog.warn(L"DiscoverySDK DiscoveryFunctor: not a printer");
    } else if (canOpenHostSession()) {
        processHost(host);
    } else {
        m_pending.push_back(host);
    }
    return false;
}

// A full reactor would ignore the session, and the printer would never be served.
bool DiscoveryFunctor::canOpenHostSession() const {
    const std::size_t count = m_reactor.getSessionCount();
    return count >= m_baseSessionCount && count - m_baseSessionCount < kMaxHostSessions &&
           count < SSNMPReactor::getMaxSessions();
}

void DiscoveryFunctor::processHost(const SDiscoveredHost& host) {
    if (m_search.stop) {
        return;
    }
    const SNetDeviceInfo base = AddressesOf(host);
    SSessionEntry& entry = m_sessions.emplace_back(m_search, base);
    if (const SSNMPResult opened = openSession(entry.session, host.remote); opened != SSNMPResult::Success) {
        kDiscoveryLog.trace(L"DiscoverySDK DiscoveryFunctor: unable to open session to %ts: %ts",
                            host.remote.toString(), SSNMPResultToString(opened));
        m_sessions.pop_back();
        return;
    }
    const SSNMPResult sent = entry.callback.start(*entry.session);
    if (sent != SSNMPResult::Success) {
        kDiscoveryLog.trace(L"DiscoverySDK DiscoveryFunctor: unable to send PDU to %ts: %ts", host.remote.toString(),
                            SSNMPResultToString(sent));
    }
    if (!entry.callback.isDone()) {
        m_reactor.addSession(*entry.session);
        return;
    }
    m_sessions.pop_back();
    if (sent == SSNMPResult::Success) {
        // There was nothing to ask.
        m_search.report(base);
    }
}

SSNMPResult DiscoveryFunctor::openSession(SessionPtr& session, const NetSDK::SEndpoint& remote) {
    const auto ofFamily = [&](const SessionPtr& spare) {
        return spare->getRemoteEndpoint().getFamily() == remote.getFamily();
    };
    // One that can't be pointed there is closed.
    for (auto spare = std::ranges::find_if(m_spareSessions, ofFamily); spare != m_spareSessions.end();
         spare = std::ranges::find_if(m_spareSessions, ofFamily)) {
        session = std::move(*spare);
        m_spareSessions.erase(spare);
        if (session->retarget(remote) == SSNMPResult::Success) {
            return SSNMPResult::Success;
        }
    }
    session = std::make_unique<SNMPSDK2::SSNMPSession>();
    return m_opener(*session, remote);
}

void DiscoveryFunctor::processPendingHosts() {
    m_sessions.remove_if([&](SSessionEntry& entry) {
        if (!entry.callback.isDone()) {
            return false;
        }
        m_reactor.removeSession(*entry.session);
        // Only while printers wait, since the session's socket is kept open for them.
        if (hasPendingHosts() && m_spareSessions.size() < kMaxHostSessions) {
            m_spareSessions.push_back(std::move(entry.session));
        }
        return true;
    });
    while (hasPendingHosts() && canOpenHostSession()) {
        processHost(m_pending.front());
        m_pending.pop_front();
    }
}

}  // namespace QuorvelFramework::DiscoverySDK::Inner
