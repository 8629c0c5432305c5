// One locked step of the library over a session's socket, as the reactor and a synchronous exchange both take it. Only
// the engine's sources include this.
#pragma once

#include <functional>

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// A socket is read until it is empty, but for no more datagrams than this in one step, so that a host that floods it
// faster than it is read can't keep the step from the time-outs that follow it.
inline constexpr int kMostDatagramsOfAStep = 32;

// Lets the library take in the datagrams that wait at the session's socket, which select found readable, and then
// time out and retransmit what is due. The time-outs come last, so that an answer that came in time still counts,
// and in every step, so that a socket that never falls quiet stops none of them. `isServed` is asked before each
// further datagram and before the time-outs, since a callback may drop the session. Called with the library's lock.
void ServeSession(void* handle, bool isReadable, const std::function<bool()>& isServed);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
