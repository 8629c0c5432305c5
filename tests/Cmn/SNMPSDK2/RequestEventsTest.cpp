// The library's list of outstanding requests, through which a test raises the library's events itself.
#define SNMP_NEED_REQUEST_LIST

#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/Inner/SyncExchange.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "Cmn/SNMPSDK2/TestValues.h"
#include "platform/Text.h"

// The orders of events in these tests are those of the library's source, as net-snmp ships it ("shipped") and as
// Debian builds it. The build that the tests run on raises one of them by itself.
namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Inner::LibraryPdu;

struct LibraryEvent {
    int operation;
    int command;  // of the PDU that comes with it
};

constexpr LibraryEvent kAnswer{NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, SNMP_MSG_RESPONSE};
constexpr LibraryEvent kReport{NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, SNMP_MSG_REPORT};
constexpr LibraryEvent kReportError{NETSNMP_CALLBACK_OP_SEC_ERROR, SNMP_MSG_REPORT};
constexpr LibraryEvent kResent{NETSNMP_CALLBACK_OP_RESEND, SNMP_MSG_GET};
constexpr LibraryEvent kTimedOut{NETSNMP_CALLBACK_OP_TIMED_OUT, SNMP_MSG_GET};
constexpr LibraryEvent kResendFailed{NETSNMP_CALLBACK_OP_SEND_FAILED, SNMP_MSG_GET};

// One letter for each event: '-' nothing, 'o' the outcome, 'e' the end of the request, 'x' both.
std::string Read(const std::vector<LibraryEvent>& events) {
    Inner::SReportEvents reportEvents;
    std::string read;
    for (const LibraryEvent& event : events) {
        snmp_pdu pdu{.command = event.command};
        const Inner::SRequestEvent meaning = Inner::ReadRequestEvent(event.operation, &pdu, reportEvents);
        read += meaning.isOutcome ? (meaning.isLast ? 'x' : 'o') : (meaning.isLast ? 'e' : '-');
    }
    return read;
}

// Each request hears of one outcome, and ends with the last event that the library raises about it.
TEST(RequestEvents, EachRequestHasOneOutcomeAndEndsWithItsLastEvent) {
    const struct {
        const char* story;
        std::vector<LibraryEvent> events;
        std::string read;
    } cases[] = {
        {"answer after a retransmission", {kResent, kAnswer}, "-x"},
        {"time-out", {kResent, kTimedOut}, "-x"},
        {"failed retransmission", {kResendFailed}, "x"},
        {"shipped: a report, asked again, answered", {kReport, kResent, kAnswer}, "--x"},
        {"shipped: a report, asked again, timed out", {kReport, kResent, kTimedOut}, "--x"},
        {"shipped: a report, asked again, failed", {kReport, kResendFailed}, "-x"},
        {"shipped: reports until the tries are spent", {kReport, kResent, kReport, kReportError}, "---x"},
        {"shipped: a report that is not retried", {kReport, kReportError}, "-x"},
        {"Debian: reports until the tries are spent", {kResent, kReportError, kReport}, "-oe"},
        {"Debian: a report that is not retried", {kReportError, kReport}, "oe"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Read(each.events), each.read) << each.story;
    }

    // A security error without a report is about a send that fails, whose sender hears of it from the result.
    Inner::SReportEvents reportEvents;
    snmp_pdu request{.command = SNMP_MSG_GET};
    const Inner::SRequestEvent failedSend =
        Inner::ReadRequestEvent(NETSNMP_CALLBACK_OP_SEC_ERROR, &request, reportEvents);
    EXPECT_FALSE(failedSend.isOutcome || failedSend.isLast);
    EXPECT_FALSE(Inner::ReadRequestEvent(NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, nullptr, reportEvents).isOutcome);
}

// What the library holds for the one request of a session. Its internal session begins with the list of requests.
const netsnmp_request_list& OnlyRequest(const SSNMPSession& session) {
    const auto* const entry = static_cast<const session_list*>(session.getHandle());
    const netsnmp_request_list* const first = *reinterpret_cast<netsnmp_request_list* const*>(entry->internal);
    EXPECT_EQ(first->next_request, nullptr);
    return *first;
}

LibraryPdu MessageOf(int command, std::span<const oid> name) {
    LibraryPdu pdu(snmp_pdu_create(command));
    constexpr std::uint32_t kCount = 1;
    snmp_pdu_add_variable(pdu.Get(), name.data(), name.size(), ASN_COUNTER, &kCount, sizeof(kCount));
    return pdu;
}

struct Recorder : SSNMPCallback {
    int operator()(SSNMPResult result, SSNMPSession* /*session*/, std::int32_t /*requestId*/,
                   SSNMPPdu& response) override {
        const SString name = response.isNull() ? SString(L"-") : response.varBindList().begin()->oid.toString();
        heard.push_back(platform::ToUtf8(SString(SSNMPResultToString(result)) + L" " + name).value());
        return kHandled;
    }

    std::vector<std::string> heard;
};

// The test raises the events of the order that the library's build doesn't. A report reaches the caller once, when
// the library will not ask again, and the session keeps what the library points at until the library is done with it.
TEST(RequestEvents, SessionHearsOnceInEitherOrder) {
    constexpr oid kNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};
    constexpr oid kSysName[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    const std::string answered = "SUCCESS 1.3.6.1.2.1.1.5.0";
    const std::string reported = "SECURITY_ERROR 1.3.6.1.6.3.15.1.1.2.0";
    const struct {
        const char* story;
        std::vector<LibraryEvent> events;
        std::string heard;
    } cases[] = {
        {"shipped: a report, asked again, answered", {kReport, kResent, kAnswer}, answered},
        {"shipped: a report, asked again, timed out", {kReport, kResent, kTimedOut}, "TIMEOUT -"},
        {"shipped: reports until the tries are spent", {kReport, kResent, kReport, kReportError}, reported},
        {"Debian: reports until the tries are spent", {kResent, kReportError, kReport}, reported},
    };
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    for (const auto& each : cases) {
        SCOPED_TRACE(each.story);
        SSNMPSession session;
        ASSERT_EQ(session.open(SSNMPv1SessionSettings(L"public", 10'000, 2), At(L"198.18.0.99")), SSNMPResult::Success);
        Recorder recorder;
        ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
        const netsnmp_request_list& request = OnlyRequest(session);

        const SNetSnmpLock lock;  // as the reactor holds it while it drives the library
        const LibraryPdu report = MessageOf(SNMP_MSG_REPORT, kNotInTimeWindows);
        const LibraryPdu answer = MessageOf(SNMP_MSG_RESPONSE, kSysName);
        for (const LibraryEvent& event : each.events) {
            snmp_pdu* const pdu = event.command == SNMP_MSG_REPORT     ? report.Get()
                                  : event.command == SNMP_MSG_RESPONSE ? answer.Get()
                                                                       : request.pdu;
            request.callback(event.operation, snmp_sess_session(session.getHandle()), pdu->reqid, pdu, request.cb_data);
        }
        EXPECT_EQ(recorder.heard, std::vector{each.heard});
    }
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
