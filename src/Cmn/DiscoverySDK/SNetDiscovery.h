// Searches the network for printers over SNMP: by broadcast, by address, or through a range of addresses. A search
// runs on the calling thread, calls its functor and its cancel callback there, and leaves nothing behind.
#pragma once

#include <cstdint>

#include "Cmn/DiscoverySDK/DiscoveryTypes.h"
#include "Cmn/NetSDK/SIPAddressRange.h"
#include "Cmn/SNMPSDK2/SIPProtocol.h"

namespace QuorvelFramework::DiscoverySDK {

using SNMPSDK2::SIPProtocol;

enum class SSearchVersion : std::uint32_t { V1 = 0, V2c = 1, V3 = 2 };

class SNetDiscovery : SNoncopyable {
public:
    SNetDiscovery(std::uint32_t deviceKinds, SString community, SIPProtocol ipProtocol);

    void setCommunity(const SString& community) { m_community = community; }
    void setVersion(SSearchVersion version) { m_version = version; }
    void setCredentials(const SSNMPv3Credentials& credentials) { m_credentials = credentials; }

    // The callback is asked every `pollMs` while a search waits. Gives the previous one.
    Common::ISCallback* setCancelCallback(Common::ISCallback* callback, std::uint32_t pollMs);

    // These two always answer false: devices come only through the functor, once for each address that answers.
    // `reserved` is not read. There is no broadcast with SNMPv3.
    bool forEachDevice(ISNetForEachFunctor& functor, std::uint32_t reserved, std::uint32_t infoMask);
    bool forEachDeviceByRange(ISNetForEachFunctor& functor, const NetSDK::SIPAddressRange& range,
                              std::uint32_t reserved, std::uint32_t infoMask);

    // `host` is an address or a name. The address in `out` is set even when no printer is found there.
    bool findDeviceByIP(const SString& host, SNetDeviceInfo& out, std::uint32_t infoMask);

private:
    template <class Settings>
    bool findDevicesInternal(ISNetSearchFunctor& functor, std::uint32_t infoMask) const;
    template <class Settings>
    bool findDevicesByRangeInternal(const NetSDK::SIPAddressRange& range, ISNetSearchFunctor& functor,
                                    std::uint32_t infoMask) const;
    template <class Settings>
    bool findDeviceByIPInternal(const SString& host, SNetDeviceInfo& out, std::uint32_t infoMask) const;
    template <class Settings>
    bool fillSettings(Settings& settings) const;

    std::uint32_t m_deviceKinds;
    SString m_community;
    SIPProtocol m_ipProtocol;
    std::uint16_t m_localPort = 0;    // any
    std::uint16_t m_remotePort = 0;   // SNMP's own
    std::uint32_t m_timeoutMs = 500;  // of one request, with all its attempts
    SSearchVersion m_version = SSearchVersion::V1;
    Common::ISCallback* m_cancelCallback = nullptr;
    std::uint32_t m_cancelPollMs = 0;
    SSNMPv3Credentials m_credentials;
};

}  // namespace QuorvelFramework::DiscoverySDK
