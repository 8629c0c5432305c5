// The library's list of outstanding requests, through which a test raises the library's events itself.
#define SNMP_NEED_REQUEST_LIST

#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"

#include <gtest/gtest.h>

#include <functional>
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

constexpr oid kNotInTimeWindows[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 2, 0};
constexpr oid kUnknownUserNames[] = {1, 3, 6, 1, 6, 3, 15, 1, 1, 3, 0};
constexpr oid kSysName[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};

enum class Kind { Answer, ClockReport, Refusal, Request };

struct LibraryEvent {
    int operation;
    Kind kind;  // of the PDU that comes with it
};

// A report that our clock is off, which the library may answer by asking again, and one that refuses us.
constexpr LibraryEvent kAnswer{NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, Kind::Answer};
constexpr LibraryEvent kClock{NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, Kind::ClockReport};
constexpr LibraryEvent kClockError{NETSNMP_CALLBACK_OP_SEC_ERROR, Kind::ClockReport};
constexpr LibraryEvent kRefusal{NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE, Kind::Refusal};
constexpr LibraryEvent kRefusalError{NETSNMP_CALLBACK_OP_SEC_ERROR, Kind::Refusal};
constexpr LibraryEvent kResent{NETSNMP_CALLBACK_OP_RESEND, Kind::Request};
constexpr LibraryEvent kTimedOut{NETSNMP_CALLBACK_OP_TIMED_OUT, Kind::Request};
constexpr LibraryEvent kResendFailed{NETSNMP_CALLBACK_OP_SEND_FAILED, Kind::Request};

LibraryPdu MessageOf(int command, std::span<const oid> name) {
    LibraryPdu pdu(snmp_pdu_create(command));
    constexpr std::uint32_t kCount = 1;
    snmp_pdu_add_variable(pdu.Get(), name.data(), name.size(), ASN_COUNTER, &kCount, sizeof(kCount));
    return pdu;
}

// The messages of each kind, and the request that the others are about.
class Messages {
public:
    explicit Messages(snmp_pdu* request) : m_request(request) {}

    snmp_pdu* of(Kind kind) const {
        switch (kind) {
            case Kind::Answer:
                return m_answer.Get();
            case Kind::ClockReport:
                return m_clock.Get();
            case Kind::Refusal:
                return m_refusal.Get();
            case Kind::Request:
                break;
        }
        return m_request;
    }

private:
    LibraryPdu m_answer = MessageOf(SNMP_MSG_RESPONSE, kSysName);
    LibraryPdu m_clock = MessageOf(SNMP_MSG_REPORT, kNotInTimeWindows);
    LibraryPdu m_refusal = MessageOf(SNMP_MSG_REPORT, kUnknownUserNames);
    snmp_pdu* m_request;
};

// One letter for each event: '-' nothing, 'o' the outcome, 'e' the end of the request, 'x' both, and 'k' when the
// library is told to keep the request. The caller answers each outcome as given.
std::string Read(const std::vector<LibraryEvent>& events, int answer) {
    const LibraryPdu request(snmp_pdu_create(SNMP_MSG_GET));
    const Messages messages(request.Get());
    Inner::SReportEvents reportEvents;
    std::string read;
    for (const LibraryEvent& event : events) {
        const Inner::SRequestEvent meaning =
            Inner::ReadRequestEvent(event.operation, messages.of(event.kind), reportEvents);
        if (Inner::KeepsListening(meaning, meaning.isOutcome ? answer : SSNMPCallback::kHandled, reportEvents)) {
            read += 'k';
        } else {
            read += meaning.isOutcome ? (meaning.isLast ? 'x' : 'o') : (meaning.isLast ? 'e' : '-');
        }
    }
    return read;
}

// Each request hears of one outcome, and ends with the last event that the library raises about it, unless its caller
// keeps listening for more.
TEST(RequestEvents, EachRequestHasOneOutcomeAndEndsWithItsLastEvent) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    const SNetSnmpLock lock;
    constexpr int kHandled = SSNMPCallback::kHandled;
    constexpr int kKeep = SSNMPCallback::kKeepListening;
    const struct {
        const char* story;
        std::vector<LibraryEvent> events;
        int answer;
        std::string read;
    } cases[] = {
        {"answer after a retransmission", {kResent, kAnswer}, kHandled, "-x"},
        {"time-out", {kResent, kTimedOut}, kHandled, "-x"},
        {"failed retransmission", {kResendFailed}, kHandled, "x"},
        {"answers listened past", {kAnswer, kAnswer, kTimedOut}, kKeep, "kkx"},
        {"shipped: our clock, asked again, answered", {kClock, kResent, kAnswer}, kHandled, "--x"},
        {"shipped: our clock, asked again, timed out", {kClock, kResent, kTimedOut}, kHandled, "--x"},
        {"shipped: our clock, asked again, failed", {kClock, kResendFailed}, kHandled, "-x"},
        {"shipped: our clock until the tries are spent", {kClock, kResent, kClock, kClockError}, kHandled, "---x"},
        {"shipped: our clock after the last try, listened past", {kClock, kClockError}, kKeep, "-x"},
        {"shipped: a refusal", {kRefusal, kRefusalError}, kHandled, "oe"},
        {"shipped: a refusal listened past", {kRefusal, kRefusal, kAnswer, kTimedOut}, kKeep, "kkkx"},
        {"Debian: our clock until the tries are spent", {kResent, kClockError, kClock}, kHandled, "-oe"},
        {"Debian: a refusal", {kRefusalError, kRefusal}, kHandled, "oe"},
        {"Debian: refusals listened past",
         {kRefusalError, kRefusal, kRefusalError, kRefusal, kAnswer, kTimedOut},
         kKeep,
         "okokkx"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Read(each.events, each.answer), each.read) << each.story;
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

struct Recorder : SSNMPCallback {
    int operator()(SSNMPResult result, SSNMPSession* /*session*/, std::int32_t /*requestId*/,
                   SSNMPPdu& response) override {
        const SString name = response.isNull() ? SString(L"-") : response.varBindList().begin()->oid.toString();
        heard.push_back(platform::ToUtf8(SString(SSNMPResultToString(result)) + L" " + name).value());
        return answer;
    }

    int answer = kHandled;
    std::vector<std::string> heard;
};

// The test raises the events of the order that the library's build doesn't. A report reaches the caller once, when
// the library will not ask again, and the caller's answer to it reaches the library with the message. The session
// keeps what the library points at until the library is done with it.
TEST(RequestEvents, SessionHearsOnceInEitherOrderAndTellsTheLibraryWhatItHeard) {
    constexpr int kHandled = SSNMPCallback::kHandled;
    constexpr int kKeepListening = SSNMPCallback::kKeepListening;
    const std::string answered = "SUCCESS 1.3.6.1.2.1.1.5.0";
    const std::string clock = "SECURITY_ERROR 1.3.6.1.6.3.15.1.1.2.0";
    const std::string refused = "SECURITY_ERROR 1.3.6.1.6.3.15.1.1.3.0";
    using Strings = std::vector<std::string>;
    const struct {
        const char* story;
        std::vector<LibraryEvent> events;
        int answer;
        Strings heard;
        std::string toldOfMessages;  // what the library hears back for each message
    } cases[] = {
        {"shipped: our clock, asked again, answered", {kClock, kResent, kAnswer}, kHandled, {answered}, "11"},
        {"shipped: our clock, asked again, timed out", {kClock, kResent, kTimedOut}, kHandled, {"TIMEOUT -"}, "1"},
        {"shipped: our clock until the tries are spent",
         {kClock, kResent, kClock, kClockError},
         kHandled,
         {clock},
         "11"},
        {"Debian: our clock until the tries are spent", {kResent, kClockError, kClock}, kHandled, {clock}, "1"},
        {"shipped: a refusal listened past", {kRefusal, kAnswer}, kKeepListening, {refused, answered}, "00"},
        {"Debian: a refusal listened past",
         {kRefusalError, kRefusal, kAnswer},
         kKeepListening,
         {refused, answered},
         "00"},
    };
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    SSNMPv3USMSessionSettings guest;
    guest.securityEngineId = L"engine-of-a-test";  // so that nothing is asked before the request
    guest.user.securityName = L"guest";
    const std::function<SSNMPResult(SSNMPSession&)> openers[] = {
        [](SSNMPSession& session) {
            return session.open(SSNMPv1SessionSettings(L"public", 10'000, 2), At(L"198.18.0.99"));
        },
        [&](SSNMPSession& session) { return session.open(guest, At(L"198.18.0.99")); },
    };
    for (const auto& open : openers) {
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.story) + (&open == &openers[0] ? ", SNMPv1" : ", SNMPv3"));
            SSNMPSession session;
            ASSERT_EQ(open(session), SSNMPResult::Success);
            Recorder recorder;
            recorder.answer = each.answer;
            ASSERT_EQ(session.sendAsync(Get(), &recorder), SSNMPResult::Success);
            const netsnmp_request_list& request = OnlyRequest(session);

            const SNetSnmpLock lock;  // as the reactor holds it while it drives the library
            const Messages messages(request.pdu);
            std::string told;
            for (const LibraryEvent& event : each.events) {
                snmp_pdu* const pdu = messages.of(event.kind);
                const int back = request.callback(event.operation, snmp_sess_session(session.getHandle()), pdu->reqid,
                                                  pdu, request.cb_data);
                if (event.operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) {
                    told += std::to_string(back);
                }
            }
            EXPECT_EQ(recorder.heard, each.heard);
            EXPECT_EQ(told, each.toldOfMessages);
        }
    }
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
