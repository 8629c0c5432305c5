// What the library's callbacks about one request mean, in either order that its builds raise them.
#pragma once

struct snmp_pdu;

namespace QuorvelFramework::SNMPSDK2::Inner {

// What a callback answers the library: to keep a request for further answers, or that it has done with it.
inline constexpr int kKeepsRequest = 0;
inline constexpr int kEndsRequest = 1;

// A report that ends a request comes as two events, a received message and a security error, and builds of the library
// differ in their order. As net-snmp ships, the message comes first, and only when it is answered as handled does the
// library go on: it asks again by itself after a report that our clock is off, and otherwise raises the error and
// forgets the request. Debian's build raises the error first, and nothing at all for a report that it answers by asking
// again; then the message, whose answer decides whether the request stays. So a report is the request's outcome with
// the error, or with a message that the error has not come before, unless the library will ask again.
struct SReportEvents {
    bool message = false;
    bool error = false;
    bool isHeard = false;         // the caller has heard of the report
    bool keepsListening = false;  // and answered that it wants further answers to the request
};

struct SRequestEvent {
    bool isOutcome;   // tells what became of the request
    bool isLast;      // the library forgets the request after it, unless it keeps listening
    bool isAnswered;  // the library keeps the request when it hears kKeepsRequest back for this event
};

SRequestEvent ReadRequestEvent(int operation, const snmp_pdu* pdu, SReportEvents& reportEvents);

// What goes back to the library for an event, given what the caller answered to it, if it was an outcome. A request
// that keeps listening after a report goes on as before the report. True when the library keeps the request.
bool KeepsListening(const SRequestEvent& event, int heard, SReportEvents& reportEvents);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
