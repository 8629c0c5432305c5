// One step of the library over a session's socket, as the reactor and a synchronous exchange both take it. Only
// the engine's sources include this.
#pragma once

#include <cstdint>
#include <functional>

#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// A socket is read until it is empty, but for no longer than this in one step, so that a host that floods it faster
// than it is read can't keep the step from the time-outs that follow it. A socket's buffer of 208 KiB holds a few
// hundred small datagrams, and the lab's machine read 370 to 600 in such a step of a flood, so what a socket held when
// the step began is read within the bound.
inline constexpr std::uint32_t kLongestReadingOfAStepMs = 50;

// Lets the library take in the datagrams that wait at the session's socket, when `readable` (select's set) has it, and
// then time out and retransmit what is due. The time-outs come last, so that an answer that came in time still counts,
// and in every step, so that a socket that never falls quiet stops none of them. `isServed` is asked before each
// further datagram and before the time-outs, since a callback may drop the session. Takes the library's lock for each
// step of the library, so the caller must not hold it.
void ServeSession(void* handle, const fd_set* readable, const std::function<bool()>& isServed);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
