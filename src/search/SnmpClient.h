// What the SNMP exchanges of one search object share: the framework, the settings of sessions and the wish to stop.
// Several threads may use one client.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Cmn/NetSDK/SIPAddress.h"
#include "search/NDDCancelCallback.h"

namespace QuorvelFramework::SNMPSDK2 {
class SSNMPConfigStorage;
class SSNMPSession;
}  // namespace QuorvelFramework::SNMPSDK2

namespace search {

namespace snmp = QuorvelFramework::SNMPSDK2;

class SnmpClient {
public:
    // With a community, sessions use it with SNMPv1 in place of the vendor's stored settings, which any other call or
    // program may replace at any moment.
    SnmpClient(std::wstring vendor, std::wstring community, const NDDCancelCallback& cancel);
    // The same vendor, community and settings, stopped by `cancel` in place of `other`'s: that of one run.
    SnmpClient(SnmpClient& other, const NDDCancelCallback& cancel);

    bool IsCancelled() const { return m_cancel.IsCancelled(); }

    // A literal address, or the first one of a host name.
    std::optional<QuorvelFramework::NetSDK::SIPAddress> Resolve(std::wstring_view address) const;

    // The vendor's store, which is opened once; null when it can't be.
    std::shared_ptr<snmp::SSNMPConfigStorage> Settings();

    bool Open(snmp::SSNMPSession& session, const QuorvelFramework::NetSDK::SIPAddress& address, uint32_t retries);

private:
    std::wstring m_vendor;
    std::wstring m_community;
    const NDDCancelCallback& m_cancel;
    std::mutex m_settingsLock;
    std::shared_ptr<snmp::SSNMPConfigStorage> m_settings;
};

}  // namespace search
