#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

// The library asks again after such a report, while it has tries left.
bool MayBeAskedAgain(const snmp_pdu& report) {
    return snmpv3_get_report_type(const_cast<snmp_pdu*>(&report)) == SNMPERR_NOT_IN_TIME_WINDOW;
}

SRequestEvent ReadReportMessage(const snmp_pdu& report, SReportEvents& reportEvents) {
    reportEvents.message = true;
    if (reportEvents.error) {
        return {.isOutcome = false, .isLast = true, .isAnswered = true};
    }
    if (MayBeAskedAgain(report)) {
        return {.isOutcome = false, .isLast = false, .isAnswered = true};
    }
    reportEvents.isHeard = true;
    return {.isOutcome = true, .isLast = false, .isAnswered = true};
}

SRequestEvent ReadReportError(SReportEvents& reportEvents) {
    reportEvents.error = true;
    if (reportEvents.message) {
        const bool isOutcome = !reportEvents.isHeard;
        reportEvents.isHeard = true;
        return {.isOutcome = isOutcome, .isLast = true, .isAnswered = false};
    }
    reportEvents.isHeard = true;
    return {.isOutcome = true, .isLast = false, .isAnswered = false};
}

}  // namespace

SRequestEvent ReadRequestEvent(int operation, const snmp_pdu* pdu, SReportEvents& reportEvents) {
    const bool isReport = pdu != nullptr && pdu->command == SNMP_MSG_REPORT;
    switch (operation) {
        case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
            if (isReport) {
                return ReadReportMessage(*pdu, reportEvents);
            }
            return {.isOutcome = pdu != nullptr, .isLast = true, .isAnswered = true};
        case NETSNMP_CALLBACK_OP_SEC_ERROR:
            // Without a report, it is about a send that fails, and the sender hears of it from the library's result.
            if (!isReport) {
                return {.isOutcome = false, .isLast = false, .isAnswered = false};
            }
            return ReadReportError(reportEvents);
        case NETSNMP_CALLBACK_OP_TIMED_OUT:
        case NETSNMP_CALLBACK_OP_SEND_FAILED:
            return {.isOutcome = true, .isLast = true, .isAnswered = false};
        default:
            return {.isOutcome = false, .isLast = false, .isAnswered = false};
    }
}

bool KeepsListening(const SRequestEvent& event, int heard, SReportEvents& reportEvents) {
    if (event.isOutcome && !event.isAnswered) {
        // The message that follows carries this answer to the library.
        reportEvents.keepsListening = heard == kKeepsRequest;
        return false;
    }
    if (!event.isAnswered) {
        return false;
    }
    const bool keeps = event.isOutcome ? heard == kKeepsRequest : reportEvents.keepsListening;
    if (keeps) {
        reportEvents = {};
    }
    return keeps;
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
