#include "Cmn/SNMPSDK2/Inner/SyncExchange.h"

#include <optional>

#include "Cmn/SNMPSDK2/Inner/HeardMessages.h"
#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"
#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"
#include "Cmn/SNMPSDK2/Inner/SessionStep.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "platform/ScopeExit.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

struct Exchange {
    long requestId;
    LibraryPdu& answer;
    SReportEvents reportEvents;
    std::optional<int> outcome;
};

// The PDU is there for a message.
int OutcomeOfEvent(int operation, snmp_pdu* pdu, LibraryPdu& answer) {
    if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        return SNMPERR_TIMEOUT;
    }
    if (operation == NETSNMP_CALLBACK_OP_SEND_FAILED) {
        return SNMPERR_BAD_SENDTO;
    }
    if (pdu->command == SNMP_MSG_REPORT) {
        return snmpv3_get_report_type(pdu);
    }
    if (pdu->command != SNMP_MSG_RESPONSE) {
        return SNMPERR_PROTOCOL;
    }
    answer.Reset(snmp_clone_pdu(pdu));
    return SNMPERR_SUCCESS;
}

// As the session's callback it also hears of messages that are no answer to our request, which leave it waiting.
int OnEvent(int operation, snmp_session* session, int /*requestId*/, snmp_pdu* pdu, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE &&
        (pdu == nullptr || !IsAnswerOfExchange(*session, *pdu, exchange.requestId))) {
        return kKeepsRequest;
    }
    if (!exchange.outcome && ReadRequestEvent(operation, pdu, exchange.reportEvents).isOutcome) {
        exchange.outcome = OutcomeOfEvent(operation, pdu, exchange.answer);
    }
    return kEndsRequest;
}

// Waits for a packet or the next retransmission, without the library's lock, and lets the library take in what came.
// False when there is nothing to wait for, or no way to.
bool ServeNextEvent(void* handle, STimeOutGate& gate) {
    fd_set sockets{};
    int socketLimit = 0;
    timeval wait{};
    int isIdle = 1;
    {
        const SNetSnmpLock lock;
        snmp_sess_select_info_flags(handle, &socketLimit, &sockets, &wait, &isIdle, NETSNMP_SELECT_NOALARMS);
    }
    if (isIdle != 0) {
        return false;
    }
    const int readable = select(socketLimit, &sockets, nullptr, nullptr, &wait);
    if (readable == SOCKET_ERROR) {
        return false;
    }
    SRoundSession session{.handle = handle, .socket = SocketOf(handle), .isServed = [] { return true; }};
    if (readable > 0) {
        ReadInTurns({&session, 1}, sockets);
    }
    if (gate.mayTimeOut(session.isDrained)) {
        TimeOut(handle);
    }
    return true;
}

}  // namespace

int ExchangeSynchronously(void* handle, LibraryPdu request, LibraryPdu& answer) {
    Exchange exchange{.requestId = request.Get()->reqid, .answer = answer};

    // A request with a callback of its own would be dropped at the first retransmission that fails.
    snmp_session& session = *snmp_sess_session(handle);
    session.callback = OnEvent;
    session.callback_magic = &exchange;
    const platform::ScopeExit stopListening([&session] {
        session.callback = nullptr;
        session.callback_magic = nullptr;
    });

    {
        const SNetSnmpLock lock;
        // An error that an earlier step left would mark every answer as one that failed its check.
        session.s_snmp_errno = SNMPERR_SUCCESS;
        if (!UseOwnKey(handle) || snmp_sess_send(handle, request.Get()) == 0) {
            return session.s_snmp_errno != SNMPERR_SUCCESS ? session.s_snmp_errno : SNMPERR_GENERR;
        }
    }
    static_cast<void>(request.Release());
    STimeOutGate gate;
    while (!exchange.outcome && ServeNextEvent(handle, gate)) {
    }
    return exchange.outcome.value_or(SNMPERR_GENERR);
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
