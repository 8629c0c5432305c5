/*
 * Decides from the session and the message alone, changing neither, whether a message is taken in
 * and whether it answers a given request.
 */
#include "Cmn/SNMPSDK2/Inner/HeardMessages.h"

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

// The library's errors of the user-based security model, which it numbers together.
bool IsSecurityModelError(int error) {
    // The library's errors are negative and count downwards, so the generic error is the upper
    // bound and the decryption error the lower.
    return error <= SNMPERR_USM_GENERICERROR && error >= SNMPERR_USM_DECRYPTIONERROR;
}

}  // namespace

bool IsHeard(const snmp_session& session, const snmp_pdu& message, bool isFromTarget) {
    if (!isFromTarget) {
        return false;
    }
    return message.command != SNMP_MSG_REPORT ||
           (session.version == SNMP_VERSION_3 && message.version == SNMP_VERSION_3);
}

bool IsAnswerOfExchange(const snmp_session& session, const snmp_pdu& message, long requestId) {
    if (IsSecurityModelError(session.s_snmp_errno)) {
        return false;
    }
    return message.command == SNMP_MSG_REPORT || (message.command == SNMP_MSG_RESPONSE && message.reqid == requestId);
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
