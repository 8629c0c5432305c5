#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

SRequestEvent ReadRequestEvent(int operation, const snmp_pdu* pdu, SReportEvents& reportEvents) {
    const bool isReport = pdu != nullptr && pdu->command == SNMP_MSG_REPORT;
    switch (operation) {
        case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
            if (!isReport) {
                return {.isOutcome = pdu != nullptr, .isLast = true};
            }
            reportEvents.message = true;
            return {.isOutcome = false, .isLast = reportEvents.error};
        case NETSNMP_CALLBACK_OP_SEC_ERROR:
            // Without a report, it is about a send that fails, and the sender hears of that from the library's result.
            if (!isReport) {
                return {.isOutcome = false, .isLast = false};
            }
            reportEvents.error = true;
            return {.isOutcome = true, .isLast = reportEvents.message};
        case NETSNMP_CALLBACK_OP_TIMED_OUT:
        case NETSNMP_CALLBACK_OP_SEND_FAILED:
            return {.isOutcome = true, .isLast = true};
        default:
            return {.isOutcome = false, .isLast = false};
    }
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
