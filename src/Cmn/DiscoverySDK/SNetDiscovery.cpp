#include "Cmn/DiscoverySDK/SNetDiscovery.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/DiscoverySDK/Inner/DiscoveryFunctor.h"
#include "Cmn/NetSDK/SResolver.h"
#include "Cmn/SNMPSDK2/SSNMPDiscovery.h"
#include "Cmn/SNMPSDK2/SSNMPDiscoveryByIPRange.h"

namespace QuorvelFramework::DiscoverySDK {
namespace {

using namespace SNMPSDK2;

constexpr std::uint32_t kRetries = 2;
constexpr std::uint32_t kSliceWithoutCallbackMs = 250;
constexpr std::uint32_t kRefillIntervalMs = 5;

// However many hosts answer a broadcast, the search ends by then. A printer of a local network is followed up in a few
// exchanges of milliseconds each, 10 at a time: 8,000 printers behind one host took 6.2 s, so this is time enough for
// the most agents that a broadcast hears. Printers that answer late take longer: each one more took 5.4 ms at 20 ms
// late and 10.9 ms at 50 ms (bench/DiscoveryBench.cpp), so about 5,500 and 2,700 of them are followed up, and those
// still waiting are dropped. It bounds what a host that answers from ever more
// addresses, and never again, can hold up a caller that has no way to cancel.
constexpr std::uint32_t kLongestBroadcastSearchMs = 30'000;
constexpr std::uint32_t kNoLimitMs = std::numeric_limits<std::uint32_t>::max();

// The waiting of one search: slices of its reactor, and the question between them whether to go on.
class SearchPace {
public:
    SearchPace(SSNMPReactor& reactor, Common::ISCallback* cancel, std::uint32_t pollMs, std::uint32_t otherwiseMs,
               std::uint32_t limitMs = kNoLimitMs)
        : m_reactor(reactor),
          m_cancel(cancel),
          m_sliceMs(cancel != nullptr ? pollMs : otherwiseMs),
          m_limitMs(limitMs) {}

    // False when nothing is outstanding.
    bool runSlice() const { return m_reactor.run(m_sliceMs); }

    // The same, but a place that a printer has left doesn't stay empty until the slice ends. A broadcast brings all
    // its printers at once, and most of them can be served while the probe is still waiting for latecomers.
    bool runSlice(Inner::DiscoveryFunctor& followUps) const {
        const SStopwatch slice;
        do {
            if (!m_reactor.run(std::min(slice.remainingMs(m_sliceMs), kRefillIntervalMs))) {
                return false;
            }
            followUps.processPendingHosts();
        } while (slice.remainingMs(m_sliceMs) > 0);
        return true;
    }

    bool shouldContinue() const {
        const std::uint32_t elapsedMs = m_stopwatch.elapsedMs();
        if (elapsedMs >= m_limitMs) {
            kDiscoveryLog.warn(L"SNetDiscovery: the search has run for %u ms, and ends", elapsedMs);
            return false;
        }
        return m_cancel == nullptr || m_cancel->shouldContinue({.elapsedMs = elapsedMs});
    }

private:
    SSNMPReactor& m_reactor;
    Common::ISCallback* m_cancel;
    std::uint32_t m_sliceMs;
    std::uint32_t m_limitMs;
    SStopwatch m_stopwatch;
};

SSNMPPdu MakeProbe() {
    SSNMPPdu probe(SSNMPPduType::GetNext);
    probe.addVarBind(PrinterMibRoot());
    return probe;
}

bool Succeeded(SSNMPResult result, const SLogFormat& failure) {
    if (result != SSNMPResult::Success) {
        kDiscoveryLog.trace(failure, SSNMPResultToString(result));
    }
    return result == SSNMPResult::Success;
}

bool FillUser(const SSNMPv3Credentials& credentials, SSNMPv3USMUser& user) {
    SSNMPAuthProtocol authProtocol = credentials.authProtocol;
    if (authProtocol > SSNMPAuthProtocol::HmacSha1) {
        kDiscoveryLog.trace(L"[ERROR] SNetDiscovery::fillSettings: Wrong Authentication protocol");
        authProtocol = SSNMPAuthProtocol::HmacMd5;
    }
    SSNMPPrivacyProtocol privacyProtocol = credentials.privacyProtocol;
    if (privacyProtocol > SSNMPPrivacyProtocol::Aes) {
        kDiscoveryLog.trace(L"[ERROR] SNetDiscovery::fillSettings: Wrong Private protocol");
        privacyProtocol = SSNMPPrivacyProtocol::Aes;
    }
    if (credentials.state > SSNMPSecurityLevel::AuthPriv) {
        kDiscoveryLog.trace(
            L"[ERROR] SNetDiscovery::fillSettings: Wrong state of DiscoverySDK::SSNMPv3Credentials object");
        return false;
    }
    user.securityName = credentials.userName;
    user.securityLevel = credentials.state;
    if (credentials.state >= SSNMPSecurityLevel::AuthNoPriv) {
        user.authProtocol = authProtocol;
        user.authPassPhrase = credentials.authPassPhrase;
    }
    if (credentials.state == SSNMPSecurityLevel::AuthPriv) {
        user.privacyProtocol = privacyProtocol;
        user.privacyPassPhrase = credentials.privacyPassPhrase;
    }
    return true;
}

}  // namespace

SNetDiscovery::SNetDiscovery(std::uint32_t deviceKinds, SString community, SIPProtocol ipProtocol)
    : m_deviceKinds(deviceKinds), m_community(std::move(community)), m_ipProtocol(ipProtocol) {}

Common::ISCallback* SNetDiscovery::setCancelCallback(Common::ISCallback* callback, std::uint32_t pollMs) {
    m_cancelPollMs = pollMs;
    return std::exchange(m_cancelCallback, callback);
}

bool SNetDiscovery::forEachDevice(ISNetForEachFunctor& functor, std::uint32_t /*reserved*/, std::uint32_t infoMask) {
    DelegatingNetSearchFunctor delegate(functor);
    switch (m_version) {
        case SSearchVersion::V1:
            return findDevicesInternal<SSNMPv1SessionSettings>(delegate, infoMask);
        case SSearchVersion::V2c:
            return findDevicesInternal<SSNMPv2cSessionSettings>(delegate, infoMask);
        case SSearchVersion::V3:
            kDiscoveryLog.trace(L"[ERROR] SNetDiscovery::forEachDevice: SNMPv3 does not support broadcast discovery");
            break;
    }
    return false;
}

bool SNetDiscovery::forEachDeviceByRange(ISNetForEachFunctor& functor, const NetSDK::SIPAddressRange& range,
                                         std::uint32_t /*reserved*/, std::uint32_t infoMask) {
    DelegatingNetSearchFunctor delegate(functor);
    switch (m_version) {
        case SSearchVersion::V1:
            return findDevicesByRangeInternal<SSNMPv1SessionSettings>(range, delegate, infoMask);
        case SSearchVersion::V2c:
            return findDevicesByRangeInternal<SSNMPv2cSessionSettings>(range, delegate, infoMask);
        case SSearchVersion::V3:
            return findDevicesByRangeInternal<SSNMPv3USMSessionSettings>(range, delegate, infoMask);
    }
    return false;
}

bool SNetDiscovery::findDeviceByIP(const SString& host, SNetDeviceInfo& out, std::uint32_t infoMask) {
    switch (m_version) {
        case SSearchVersion::V1:
            return findDeviceByIPInternal<SSNMPv1SessionSettings>(host, out, infoMask);
        case SSearchVersion::V2c:
            return findDeviceByIPInternal<SSNMPv2cSessionSettings>(host, out, infoMask);
        case SSearchVersion::V3:
            return findDeviceByIPInternal<SSNMPv3USMSessionSettings>(host, out, infoMask);
    }
    return false;
}

template <class Settings>
bool SNetDiscovery::fillSettings(Settings& settings) const {
    settings.timeoutMs = m_timeoutMs / (kRetries + 1);
    settings.retries = kRetries;
    if constexpr (std::is_same_v<Settings, SSNMPv3USMSessionSettings>) {
        if (!FillUser(m_credentials, settings.user)) {
            kDiscoveryLog.trace(L"SNetDiscovery::findDevicesInternal: cannot fill settings");
            return false;
        }
    } else {
        settings.community = m_community;
    }
    return true;
}

template <class Settings>
bool SNetDiscovery::findDevicesInternal(ISNetSearchFunctor& functor, std::uint32_t infoMask) const {
    Settings settings;
    if (!fillSettings(settings)) {
        return false;
    }
    SSNMPReactor reactor;
    Inner::SSearchState search{m_deviceKinds, infoMask, functor};
    Inner::DiscoveryFunctor followUps(search, settings, reactor);

    // The setters can't fail before the discovery is open.
    SSNMPDiscovery discovery;
    discovery.setProtocol(std::min(m_ipProtocol, SIPProtocol::Both));
    discovery.setLocalPort(m_localPort);
    discovery.setRemotePort(m_remotePort);
    if (!Succeeded(discovery.open(settings, SSNMPDiscovery::SOpenMode::AllInterfaces),
                   L"SNetDiscovery::findDevicesInternal: cannot start discovery: %ts") ||
        !Succeeded(discovery.sendAsync(MakeProbe(), &followUps),
                   L"SNetDiscovery::findDevicesInternal: cannot send PDU: %ts")) {
        return false;
    }
    discovery.addToReactor(reactor);
    followUps.setBaseSessionCount(reactor.getSessionCount());

    const SearchPace pace(reactor, m_cancelCallback, m_cancelPollMs, kSliceWithoutCallbackMs,
                          kLongestBroadcastSearchMs);
    const auto hasWorkLeft = [&] { return !search.stop && followUps.hasPendingHosts(); };
    while ((pace.runSlice(followUps) || hasWorkLeft()) && pace.shouldContinue()) {
        followUps.processPendingHosts();
    }
    return search.stop;
}

template <class Settings>
bool SNetDiscovery::findDevicesByRangeInternal(const NetSDK::SIPAddressRange& range, ISNetSearchFunctor& functor,
                                               std::uint32_t infoMask) const {
    Settings settings;
    if (!fillSettings(settings)) {
        return false;
    }
    SSNMPReactor reactor;
    Inner::SSearchState search{m_deviceKinds, infoMask, functor};
    Inner::DiscoveryFunctor followUps(search, settings, reactor);

    SSNMPDiscoveryByIPRange discovery;
    discovery.setPort(m_remotePort);
    if (!Succeeded(discovery.open(settings, range, MakeProbe(), &followUps),
                   L"SNetDiscovery::findDevicesInternal: cannot start discovery: %ts")) {
        return false;
    }

    const SearchPace pace(reactor, m_cancelCallback, m_cancelPollMs, kSliceWithoutCallbackMs);
    const auto hasWorkLeft = [&] { return !search.stop && (followUps.hasPendingHosts() || discovery.isActive()); };
    while ((pace.runSlice() || hasWorkLeft()) && pace.shouldContinue()) {
        followUps.processPendingHosts();
        if (discovery.pollNextIPAddresses(reactor, m_cancelCallback) != SSNMPResult::Success) {
            break;
        }
    }
    return search.stop;
}

template <class Settings>
bool SNetDiscovery::findDeviceByIPInternal(const SString& host, SNetDeviceInfo& out, std::uint32_t infoMask) const {
    NetSDK::SResolveResult resolved;
    if (NetSDK::SResolver().resolveFirst(host, resolved) != NetSDK::SNetResult::Success) {
        kDiscoveryFunctorLog.trace(L"SNetDiscovery::findDeviceByIP: can't convert '%ts' to IP address", host);
        return false;
    }
    const NetSDK::SIPAddress address = resolved.endpoint.getAddress();
    Settings settings;
    if (!fillSettings(settings)) {
        return false;
    }
    SSNMPSession session;
    if (const auto result = session.open(settings, {address, m_remotePort}); result != SSNMPResult::Success) {
        kDiscoveryLog.trace(L"SNetDiscovery::findDeviceByIP: cannot open session to %ts: %ts", address.toString(),
                            SSNMPResultToString(result));
        return false;
    }
    out.address = address.toString();
    if (address.isIPv6() && address.isLinkLocal()) {
        out.sourceAddress = out.address;
    }

    AssigningNetSearchFunctor assign(out);
    Inner::SSearchState search{m_deviceKinds, infoMask, assign};
    Inner::SessionCallback callback(search, out, /*printerCheck=*/true);
    if (const SSNMPResult result = callback.start(session); result != SSNMPResult::Success) {
        kDiscoveryLog.trace(L"SNetDiscovery::findDeviceByIP: cannot send PDU to %ts: %ts", out.address,
                            SSNMPResultToString(result));
        return false;
    }
    SSNMPReactor reactor;
    reactor.addSession(session);
    const SearchPace pace(reactor, m_cancelCallback, m_cancelPollMs, m_timeoutMs);
    while (pace.runSlice() && pace.shouldContinue()) {
    }
    session.close();
    return search.stop;
}

}  // namespace QuorvelFramework::DiscoverySDK
