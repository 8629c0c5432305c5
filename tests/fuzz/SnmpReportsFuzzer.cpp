// Whatever an agent or a stranger sends, of any version, once the SNMP library has parsed it. Of the events that the
// library raises about the request that a message answers, in either order in which builds of the library raise
// them, exactly one tells what became of the request, or none for a report of our clock that the library answers by
// asking again. And a message that fails the library's check of its signature, which the library hands the session's
// own callback in the middle of its parse, is no synchronous exchange's answer, whatever request id it bears.
//
// The first byte says where the messages come from and what the caller and the library make of them; each message
// after it is about a request of its own.
#include <cstdlib>

#include "Cmn/SNMPSDK2/Inner/HeardMessages.h"
#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "fuzz/SnmpMessage.h"

namespace {

using namespace QuorvelFramework::SNMPSDK2;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

struct Circumstances {
    bool isFromTarget;    // or the session broadcasts
    bool keepsListening;  // the caller's answer to an outcome
    bool errorFirst;      // as Debian builds the library; else as net-snmp ships it
    bool hasTriesLeft;    // the request has, when a report of our clock comes
};

// The library asks again after a report of our clock while the request has tries left.
bool IsAskedAgain(snmp_pdu& message, const Circumstances& circumstances) {
    return message.command == SNMP_MSG_REPORT && snmpv3_get_report_type(&message) == SNMPERR_NOT_IN_TIME_WINDOW &&
           circumstances.hasTriesLeft;
}

// The events of the library's read of one message for the request that it answers, as its source raises them.
int CountOutcomes(snmp_pdu& message, const Circumstances& circumstances) {
    Inner::SReportEvents reportEvents;
    int outcomes = 0;
    const auto raise = [&](int operation) {
        const Inner::SRequestEvent event = Inner::ReadRequestEvent(operation, &message, reportEvents);
        outcomes += event.isOutcome ? 1 : 0;
        const int heard = circumstances.keepsListening ? Inner::kKeepsRequest : Inner::kEndsRequest;
        return Inner::KeepsListening(event, heard, reportEvents);
    };
    if (message.command != SNMP_MSG_REPORT) {
        raise(NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE);
        return outcomes;
    }
    const bool isAskedAgain = IsAskedAgain(message, circumstances);
    if (circumstances.errorFirst) {
        if (!isAskedAgain) {
            raise(NETSNMP_CALLBACK_OP_SEC_ERROR);
            raise(NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE);
        }
    } else if (!raise(NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) && !isAskedAgain) {
        raise(NETSNMP_CALLBACK_OP_SEC_ERROR);
    }
    return outcomes;
}

// Called by the library inside its parse, as an exchange's callback would be.
int OnMessageThatFailsItsCheck(int /*operation*/, snmp_session* session, int requestId, snmp_pdu* pdu,
                               void* /*context*/) {
    Require(pdu != nullptr && !Inner::IsAnswerOfExchange(*session, *pdu, requestId));
    return Inner::kEndsRequest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Circumstances circumstances{.isFromTarget = (data[0] & 1) != 0,
                                      .keepsListening = (data[0] & 2) != 0,
                                      .errorFirst = (data[0] & 4) != 0,
                                      .hasTriesLeft = (data[0] & 8) != 0};
    platform::ByteView messages(data + 1, size - 1);
    const SNetSnmpLock lock;
    fuzz::ParsingSession().callback = OnMessageThatFailsItsCheck;
    while (const auto bytes = fuzz::TakeMessage(messages)) {
        const fuzz::SnmpMessage message(*bytes);
        snmp_pdu* const pdu = message.pdu();
        if (pdu == nullptr) {
            continue;
        }
        // A session of the message's own version, since the library parses no other for it. What it doesn't hear
        // raises no event.
        snmp_session asking{};
        asking.version = pdu->version;
        if (!Inner::IsHeard(asking, *pdu, circumstances.isFromTarget)) {
            continue;
        }
        Require(CountOutcomes(*pdu, circumstances) == (IsAskedAgain(*pdu, circumstances) ? 0 : 1));
    }
    return 0;
}
