#include "search/SnmpClient.h"

#include <utility>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "platform/Thread.h"

namespace search {
namespace {

using QuorvelFramework::NetSDK::SEndpoint;
using QuorvelFramework::NetSDK::SIPAddress;

constexpr uint32_t kTimeoutMs = 1000;

// The system's resolver can't be interrupted and may wait for many seconds, so it gets a thread that can be left
// behind.
std::optional<SIPAddress> ResolveHostName(std::wstring_view name, const NDDCancelCallback& cancel) {
    const auto result = std::make_shared<std::optional<SIPAddress>>();
    platform::Thread resolver([result, host = std::wstring(name)] { *result = SIPAddress::FromStringOrHost(host); },
                              platform::kUsualStack);
    while (WaitForSingleObject(resolver.Get(), kCancelPollMs) == WAIT_TIMEOUT) {
        if (cancel.IsCancelled()) {
            resolver.Detach();
            return std::nullopt;
        }
    }
    // It has ended. The caller may be a host's window thread, whose windows must not be served inside its call.
    resolver.JoinWithoutMessages();
    return *result;
}

}  // namespace

SnmpClient::SnmpClient(std::wstring vendor, std::wstring community, const NDDCancelCallback& cancel)
    : m_vendor(std::move(vendor)), m_community(std::move(community)), m_cancel(cancel) {
    // Never given back: later queries and a host's later calls find the framework started.
    QuorvelFramework::SInit::Initialize();
}

SnmpClient::SnmpClient(SnmpClient& other, const NDDCancelCallback& cancel)
    : m_vendor(other.m_vendor), m_community(other.m_community), m_cancel(cancel) {
    const std::lock_guard lock(other.m_settingsLock);
    m_settings = other.m_settings;
}

std::optional<SIPAddress> SnmpClient::Resolve(std::wstring_view address) const {
    if (const std::optional<SIPAddress> literal = SIPAddress::FromString(address)) {
        return literal;
    }
    // The resolver would take an empty name for this machine.
    return address.empty() || m_cancel.IsCancelled() ? std::nullopt : ResolveHostName(address, m_cancel);
}

std::shared_ptr<snmp::SSNMPConfigStorage> SnmpClient::Settings() {
    const std::lock_guard lock(m_settingsLock);
    if (!m_settings) {
        m_settings = snmp::SSNMPConfigStorageFactory::CreateDefault(m_vendor);
    }
    return m_settings;
}

bool SnmpClient::Open(snmp::SSNMPSession& session, const SIPAddress& address, uint32_t retries) {
    constexpr bool kSaveDefaults = true;
    if (m_community.empty()) {
        return snmp::SSNMPSession::Create(session, address, Settings(), kTimeoutMs, retries, kSaveDefaults) ==
               snmp::SSNMPResult::Success;
    }
    const snmp::SSNMPv1SessionSettings settings(m_community, kTimeoutMs, retries);
    return session.open(settings, SEndpoint(address, 0), SEndpoint(), address.isBroadcastV4()) ==
           snmp::SSNMPResult::Success;
}

}  // namespace search
