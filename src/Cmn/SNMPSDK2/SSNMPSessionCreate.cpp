// Opens a session with the user's stored settings.
#include "Cmn/Common/SLogger.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorage.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr wchar_t kDefaultCommunity[] = L"public";

template <class Settings>
SSNMPResult OpenTo(SSNMPSession& session, const NetSDK::SIPAddress& address, const Settings& settings) {
    return session.open(settings, NetSDK::SEndpoint(address, 0), NetSDK::SEndpoint(), address.isBroadcastV4());
}

template <class Settings>
SSNMPResult CreateSessionT(SSNMPSession& session, const NetSDK::SIPAddress& address, SSNMPConfigStorage& store,
                           std::uint32_t timeoutMs, std::uint32_t retries) {
    Settings settings;
    if (const SSNMPResult result = store.getSNMPSettings(settings); result != SSNMPResult::Success) {
        kSnmpLog.error(L"SSNMPSession::Create: cannot read session settings!");
        return result;
    }
    settings.timeoutMs = timeoutMs;
    settings.retries = retries;
    return OpenTo(session, address, settings);
}

void SaveDefaults(SSNMPConfigStorage& store, const SSNMPv1SessionSettings& settings) {
    if (const SSNMPResult result = store.setSNMPSettings(settings); result != SSNMPResult::Success) {
        kSnmpLog.error(L"SSNMPSession::Create: cannot save parameters, %ts!", SSNMPResultToString(result));
    }
}

}  // namespace

SSNMPResult SSNMPSession::Create(SSNMPSession& session, const NetSDK::SIPAddress& address,
                                 const SSP<SSNMPConfigStorage>& store, std::uint32_t timeoutMs, std::uint32_t retries,
                                 bool saveDefaults) {
    if (!store) {
        kSnmpLog.error(L"SSNMPSession::Create: configurator is Null!");
        return SSNMPResult::Misuse;
    }
    SSNMPResult result = SSNMPResult::Unknown;
    switch (const SSNMPStoredVersion version = store->getSNMPVersion()) {
        case SSNMPStoredVersion::None: {
            const SSNMPv1SessionSettings defaults(kDefaultCommunity, timeoutMs, retries);
            result = OpenTo(session, address, defaults);
            if (saveDefaults) {
                SaveDefaults(*store, defaults);
            }
            break;
        }
        case SSNMPStoredVersion::V1:
            result = CreateSessionT<SSNMPv1SessionSettings>(session, address, *store, timeoutMs, retries);
            break;
        case SSNMPStoredVersion::V2c:
            result = CreateSessionT<SSNMPv2cSessionSettings>(session, address, *store, timeoutMs, retries);
            break;
        case SSNMPStoredVersion::V3:
            result = CreateSessionT<SSNMPv3USMSessionSettings>(session, address, *store, timeoutMs, retries);
            break;
        default:
            kSnmpLog.error(L"SSNMPSession::Create: unsupported SNMP version %d!", version);
            return SSNMPResult::Unknown;
    }
    if (result == SSNMPResult::Success) {
        kSnmpLog.info(L"SSNMPSession::Create: SUCCESS!");
    } else {
        kSnmpLog.error(L"SSNMPSession::Create: cannot open session, err = '%ts'!", SSNMPResultToString(result));
    }
    return result;
}

}  // namespace QuorvelFramework::SNMPSDK2
