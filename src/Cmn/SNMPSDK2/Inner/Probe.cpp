#include "Cmn/SNMPSDK2/Inner/Probe.h"

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

// The lines below would otherwise cost a system call and two texts for every packet.
bool IsTracing() {
    return kSnmpLog.isEnabledFor(SLogLevel::Trace);
}

}  // namespace

SSNMPResult SendProbe(const wchar_t* owner, SSNMPSession& session, const SSNMPPdu& pdu, SSNMPCallback& callback) {
    const SSNMPResult result = session.sendAsync(pdu, &callback);
    if (IsTracing()) {
        const SString remote = session.getRemoteEndpoint().getAddress().toString();
        const SString local = session.getLocalEndpoint().toString();
        if (result == SSNMPResult::Success) {
            kSnmpLog.trace(L"%ts::sendAsync: sending PDU to %ts on %ts", owner, remote, local);
        } else {
            kSnmpLog.trace(L"%ts::sendAsync: error sending PDU to %ts on %ts: %ts", owner, remote, local,
                           SSNMPResultToString(result));
        }
    }
    return result;
}

std::optional<NetSDK::SEndpoint> SenderOfAnswer(const wchar_t* owner, SSNMPResult result, const SSNMPSession& session,
                                                const SSNMPPdu& response) {
    NetSDK::SEndpoint sender;
    const bool isSenderKnown = response.getRemoteEndpoint(sender);
    if (!isSenderKnown) {
        kSnmpLog.trace(L"%ts::SDiscoveryCallback can't get pdu remote endpoint", owner);
    } else if (IsTracing()) {
        kSnmpLog.trace(L"%ts::SDiscoveryCallback pdu from %ts to %ts", owner, sender.toString(),
                       session.getLocalEndpoint().toString());
    }
    if (result != SSNMPResult::Success) {
        kSnmpLog.trace(L"%ts::SDiscoveryCallback operation result: %ts", owner, SSNMPResultToString(result));
        return std::nullopt;
    }
    return isSenderKnown ? std::optional(sender) : std::nullopt;
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
