#include "deviceiolib/SNMPRequests.h"

#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "search/SnmpConversation.h"

namespace deviceiolib {
namespace {

using QuorvelFramework::NetSDK::SEndpoint;
using QuorvelFramework::NetSDK::SIPAddress;

bool Exchange(snmp::SSNMPPduType type, const snmp::SSNMPOid& oid, const SNMPRequestInfo& request, uint32_t retries,
              snmp::SSNMPPdu& response) {
    constexpr uint16_t kStandardPort = 0;
    // The resolver would take an empty name for this machine.
    const auto address = request.host.empty() ? std::nullopt : SIPAddress::FromStringOrHost(request.host);
    const snmp::SSNMPv1SessionSettings settings(request.community, request.timeoutMs, retries);
    snmp::SSNMPSession session;
    if (!address || session.open(settings, SEndpoint(*address, kStandardPort)) != snmp::SSNMPResult::Success) {
        return false;
    }
    snmp::SSNMPPdu question(type);
    question.addVarBind(oid);
    return session.sendSync(question, response) == snmp::SSNMPResult::Success;
}

}  // namespace

bool SNMPGetRequest(snmp::SSNMPValue& value, const SNMPRequestInfo& request, const snmp::SSNMPOid& oid) {
    snmp::SSNMPPdu response;
    const bool answered = Exchange(snmp::SSNMPPduType::Get, oid, request, request.retries, response);
    const auto first = answered ? search::FirstVariable(response) : std::nullopt;
    if (first) {
        value = first->value;
    }
    return first.has_value();
}

bool SNMPGetNextRequest(const snmp::SSNMPOid& oid, snmp::SSNMPPdu& response, const SNMPRequestInfo& request) {
    constexpr uint32_t kGetNextRetries = 1;
    return Exchange(snmp::SSNMPPduType::GetNext, oid, request, kGetNextRetries, response);
}

}  // namespace deviceiolib
