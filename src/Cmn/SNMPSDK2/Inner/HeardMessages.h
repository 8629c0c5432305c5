// Which of the messages that the library has parsed a session takes in at all, before the library acts on them. Only
// the engine's sources and the fuzzers include this.
#pragma once

struct snmp_session;
struct snmp_pdu;

namespace QuorvelFramework::SNMPSDK2::Inner {

// A report exists only in SNMPv3. On a v1 or v2c session it is no answer of any kind, whatever it says: left to the
// library, one that tells of our clock would be asked again at once and cost the request a try, and anyone who sees
// a broadcast's request id could spend all of its tries so. A v3 report from another host than the one that a unicast
// session asks is not that host's, so it neither sets the session's engine id nor touches its requests.
// `isFromTarget` is true when the message came from the session's remote address, or the session broadcasts.
bool IsHeard(const snmp_session& session, const snmp_pdu& message, bool isFromTarget);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
