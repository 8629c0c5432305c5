#include "search/SnmpClient.h"

#include <utility>

#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "Cmn/SNMPSDK2/SSNMPPdu.h"
#include "Cmn/SNMPSDK2/SSNMPReactor.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "platform/Thread.h"

namespace search {
namespace {

using QuorvelFramework::NetSDK::SIPAddress;

constexpr uint32_t kTimeoutMs = 1000;

class AnswerReceiver : public snmp::SSNMPCallback {
public:
    explicit AnswerReceiver(snmp::SSNMPPdu& target) : m_target(target) {}

    int operator()(snmp::SSNMPResult result, snmp::SSNMPSession* /*session*/, int32_t /*requestId*/,
                   snmp::SSNMPPdu& response) override {
        m_answered = result == snmp::SSNMPResult::Success;
        if (m_answered) {
            m_target = response;
        }
        return kHandled;
    }

    bool IsAnswered() const { return m_answered; }

private:
    snmp::SSNMPPdu& m_target;
    bool m_answered = false;
};

// The system's resolver can't be interrupted and may wait for many seconds, so it gets a thread that can be left
// behind.
std::optional<SIPAddress> ResolveHostName(std::wstring_view name, const NDDCancelCallback& cancel) {
    const auto result = std::make_shared<std::optional<SIPAddress>>();
    platform::Thread resolver([result, host = std::wstring(name)] {
        if (QuorvelFramework::SInitGuard framework; framework.initialize()) {
            *result = SIPAddress::FromStringOrHost(host);
        }
    });
    while (WaitForSingleObject(resolver.Get(), kCancelPollMs) == WAIT_TIMEOUT) {
        if (cancel.IsCancelled()) {
            resolver.Detach();
            return std::nullopt;
        }
    }
    return *result;
}

}  // namespace

SnmpClient::SnmpClient(std::wstring vendor, const NDDCancelCallback& cancel)
    : m_vendor(std::move(vendor)), m_cancel(cancel) {
    m_framework.initialize();
}

SnmpClient::Outcome SnmpClient::Exchange(std::wstring_view address, snmp::SSNMPPduType type, const snmp::SSNMPOid& oid,
                                         uint32_t retries, snmp::SSNMPPdu& response) {
    constexpr bool kSaveDefaults = true;
    const std::optional<SIPAddress> device = Resolve(address);
    AnswerReceiver receiver(response);
    snmp::SSNMPSession session;
    if (!device || m_cancel.IsCancelled() ||
        snmp::SSNMPSession::Create(session, *device, Settings(), kTimeoutMs, retries, kSaveDefaults) !=
            snmp::SSNMPResult::Success) {
        return Outcome::NotSent;
    }

    // A synchronous exchange would send the same, but could not be given up.
    snmp::SSNMPPdu request(type);
    request.addVarBind(oid);
    if (session.sendAsync(request, &receiver) == snmp::SSNMPResult::Success) {
        snmp::SSNMPReactor reactor;
        reactor.addSession(session);
        while (reactor.run(kCancelPollMs) && !m_cancel.IsCancelled()) {
        }
    }
    return receiver.IsAnswered() ? Outcome::Answered : Outcome::NoAnswer;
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

}  // namespace search
