// Asks one device for one object, with a vendor's stored SNMP settings, and gives up waiting when it is cancelled.
// Several threads may use one client.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Cmn/Common/SInit.h"
#include "Cmn/NetSDK/SIPAddress.h"
#include "search/NDDCancelCallback.h"

namespace QuorvelFramework::SNMPSDK2 {
class SSNMPConfigStorage;
class SSNMPOid;
class SSNMPPdu;
class SSNMPValue;
struct SSNMPVarBind;
enum class SSNMPErrorStatus : std::uint32_t;
enum class SSNMPPduType : std::uint32_t;
}  // namespace QuorvelFramework::SNMPSDK2

namespace search {

namespace snmp = QuorvelFramework::SNMPSDK2;

class SnmpClient {
public:
    enum class Outcome { NotSent, NoAnswer, Answered };

    SnmpClient(std::wstring vendor, const NDDCancelCallback& cancel);

    // Each exchange has a session of its own. An answer with an error status is an answer.
    Outcome Exchange(std::wstring_view address, snmp::SSNMPPduType type, const snmp::SSNMPOid& oid, uint32_t retries,
                     snmp::SSNMPPdu& response);

    // A literal address, or the first one of a host name.
    std::optional<QuorvelFramework::NetSDK::SIPAddress> Resolve(std::wstring_view address) const;

    // The vendor's store, which is opened once; null when it can't be.
    std::shared_ptr<snmp::SSNMPConfigStorage> Settings();

private:
    QuorvelFramework::SInitGuard m_framework;
    std::wstring m_vendor;
    const NDDCancelCallback& m_cancel;
    std::mutex m_settingsLock;
    std::shared_ptr<snmp::SSNMPConfigStorage> m_settings;
};

}  // namespace search
