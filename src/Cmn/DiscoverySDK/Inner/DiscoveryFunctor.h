// Gives each printer that answers a search's probe a follow-up session of its own, a few at a time.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Cmn/DiscoverySDK/Inner/SessionCallback.h"
#include "Cmn/SNMPSDK2/SDiscoveredHost.h"
#include "Cmn/SNMPSDK2/SSNMPReactor.h"

namespace QuorvelFramework::DiscoverySDK::Inner {

class DiscoveryFunctor : public SNMPSDK2::SDiscoveredHostFunctor, SNoncopyable {
public:
    static constexpr std::size_t kMaxHostSessions = 10;

    // The reactor must not run again once the functor is gone.
    template <class Settings>
    DiscoveryFunctor(SSearchState& search, const Settings& settings, SNMPSDK2::SSNMPReactor& reactor)
        : m_search(search),
          m_opener([settings](SNMPSDK2::SSNMPSession& session, const NetSDK::SEndpoint& remote) {
              return session.open(settings, remote);
          }),
          m_reactor(reactor) {}

    // The sessions in the reactor that don't count against the limit.
    void setBaseSessionCount(std::size_t count) { m_baseSessionCount = count; }

    bool operator()(const SNMPSDK2::SDiscoveredHost& host, SNMPSDK2::SSNMPPdu& answer) override;

    // For the time between two runs of the reactor: closes the sessions that are done, and serves who has waited.
    void processPendingHosts();
    bool hasPendingHosts() const { return !m_pending.empty(); }

private:
    using SessionPtr = std::unique_ptr<SNMPSDK2::SSNMPSession>;

    struct SSessionEntry {
        SSessionEntry(SSearchState& search, const SNetDeviceInfo& base)
            : callback(search, base, /*printerCheck=*/false) {}

        SessionCallback callback;
        SessionPtr session;  // last, so that it closes first
    };

    bool canOpenHostSession() const;
    void processHost(const SNMPSDK2::SDiscoveredHost& host);
    // A session that a printer before has finished with, pointed at this one, or a new one.
    SNMPSDK2::SSNMPResult openSession(SessionPtr& session, const NetSDK::SEndpoint& remote);

    SSearchState& m_search;
    std::function<SNMPSDK2::SSNMPResult(SNMPSDK2::SSNMPSession&, const NetSDK::SEndpoint&)> m_opener;
    SNMPSDK2::SSNMPReactor& m_reactor;
    std::size_t m_baseSessionCount = 0;
    std::deque<SNMPSDK2::SDiscoveredHost> m_pending;
    std::list<SSessionEntry> m_sessions;
    std::vector<SessionPtr> m_spareSessions;  // open, and waiting for nothing; at most kMaxHostSessions
};

}  // namespace QuorvelFramework::DiscoverySDK::Inner
