#include "Cmn/DiscoverySDK/Inner/SessionCallback.h"

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::DiscoverySDK::Inner {

using SNMPSDK2::SSNMPPdu;
using SNMPSDK2::SSNMPResult;
using SNMPSDK2::SSNMPSession;

SSNMPResult SessionCallback::start(SSNMPSession& session) {
    std::vector<SSNMPPdu> requests;
    m_filler.getRequestPDUs(requests);
    return send(session, requests);
}

SSNMPResult SessionCallback::send(SSNMPSession& session, const std::vector<SSNMPPdu>& pdus) {
    SSNMPResult outcome = SSNMPResult::Success;
    for (const SSNMPPdu& pdu : pdus) {
        if (const SSNMPResult result = session.sendAsync(pdu, this); result != SSNMPResult::Success) {
            m_filler.onRequestFailed(pdu.getRequestId());
            outcome = result;
        }
    }
    return outcome;
}

int SessionCallback::operator()(SSNMPResult result, SSNMPSession* session, std::int32_t requestId, SSNMPPdu& response) {
    if (m_search.stop) {
        m_gaveUp = true;
        return kHandled;
    }
    if (result == SSNMPResult::Success) {
        std::vector<SSNMPPdu> followUps;
        m_filler.processResponse(response, followUps);
        if (const SSNMPResult sent = send(*session, followUps); sent != SSNMPResult::Success) {
            kDiscoveryLog.trace(L"DiscoverySDK SessionCallback: unable to send PDU to %ts: %ts",
                                session->getRemoteEndpoint().toString(), SSNMPResultToString(sent));
        }
    } else {
        m_filler.onRequestFailed(requestId);
    }
    if (SNetDeviceInfo device; m_filler.isComplete() && m_filler.getDeviceInfo(device)) {
        m_search.report(device);
    }
    return kHandled;
}

}  // namespace QuorvelFramework::DiscoverySDK::Inner
