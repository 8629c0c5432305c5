// Which of the messages that the library has parsed a session takes in at all, before the library acts on them, and
// which of those a synchronous exchange takes as its answer. Only the engine's sources and the fuzzers include this.
#pragma once

struct snmp_session;
struct snmp_pdu;

namespace QuorvelFramework::SNMPSDK2::Inner {

// A session that asks one host hears that host alone: a message from any other, whatever request id it bears, is not
// that host's, so it neither answers nor ends a request, nor sets the session's engine id. A report exists only in
// SNMPv3. On a v1 or v2c session it is no answer of any kind, whatever it says: left to the library, one that tells
// of our clock would be asked again at once and cost the request a try, and anyone who sees a broadcast's request id
// could spend all of its tries so. `isFromTarget` is true when the message came from the session's remote address,
// or the session broadcasts or multicasts.
bool IsHeard(const snmp_session& session, const snmp_pdu& message, bool isFromTarget);

// Whether a message that the library hands the session's own callback answers the request `requestId`. That
// callback also hears of requests that others send us, and traps, which bear any id that the sender likes; and of
// a message whose signature has failed the library's check, inside the library's parse and so before any hook has
// seen it: such a message is anyone's to forge, whatever it says, and the session's error number tells of it while
// the callback runs. A report needn't bear the request's id: the library has matched it to our request by its
// message id.
bool IsAnswerOfExchange(const snmp_session& session, const snmp_pdu& message, long requestId);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
