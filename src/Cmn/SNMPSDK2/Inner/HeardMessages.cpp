#include "Cmn/SNMPSDK2/Inner/HeardMessages.h"

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

bool IsHeard(const snmp_session& session, const snmp_pdu& message, bool isFromTarget) {
    if (message.command != SNMP_MSG_REPORT) {
        return true;
    }
    return session.version == SNMP_VERSION_3 && message.version == SNMP_VERSION_3 && isFromTarget;
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
