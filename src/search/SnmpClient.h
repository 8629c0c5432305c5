// What the SNMP exchanges of one search object share: the framework, a vendor's stored settings and the wish to stop.
// Several threads may use one client.
#pragma once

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
}  // namespace QuorvelFramework::SNMPSDK2

namespace search {

namespace snmp = QuorvelFramework::SNMPSDK2;

class SnmpClient {
public:
    SnmpClient(std::wstring vendor, const NDDCancelCallback& cancel);

    bool IsCancelled() const { return m_cancel.IsCancelled(); }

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
