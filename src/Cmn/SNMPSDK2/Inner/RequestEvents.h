// What the library's callbacks about one request mean, in either order that its builds raise them.
#pragma once

struct snmp_pdu;

namespace QuorvelFramework::SNMPSDK2::Inner {

// A report that ends a request comes as two events, a received message and a security error, and builds of the library
// differ in their order. As net-snmp ships, the message comes first, and the library may then ask again by itself
// (after a report that our clock is off) in place of the error. Debian's build raises the error first, and nothing at
// all for a report that it answers by asking again. So a report is the request's outcome with the error, and the
// request lasts until the library has raised both.
struct SReportEvents {
    bool message = false;
    bool error = false;
};

struct SRequestEvent {
    bool isOutcome;  // tells what became of the request
    bool isLast;     // the library forgets the request after it, unless the callback keeps listening to an answer
};

SRequestEvent ReadRequestEvent(int operation, const snmp_pdu* pdu, SReportEvents& reportEvents);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
