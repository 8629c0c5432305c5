// The steps of the library over sessions' sockets, as the reactor and a synchronous exchange both take them: reading
// what waits, in turns, and then the time-outs. Only the engine's sources include this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// One round reads its sockets, all of them together, for no longer than this, so that a host that floods one faster
// than it is read can't keep the round from the time-outs and the other sessions from their turns. The lab's machine
// read 370 to 600 datagrams of a flood in as long.
inline constexpr std::uint32_t kLongestReadingOfARoundMs = 50;

// A time-out that falls due waits until what the socket held has been read, since the answers in it came in time: a
// broadcast among thousands of printers fills a socket's buffer with them at once, and to end its request before
// they are read would drop them. Only a socket that stays unread this long, as a flood keeps it, has its time-outs
// run without: then each time-out runs at most this late. The lab's machine read a discovery socket's buffer, full of
// answers, in about ... ms.
inline constexpr std::uint32_t kLongestHeldTimeOutMs = 500;

// One session in a round.
struct SRoundSession {
    void* handle = nullptr;
    SOCKET socket = INVALID_SOCKET;
    // Asked after each datagram, since a callback may drop the session; false ends its turns.
    std::function<bool()> isServed;
    bool isDrained = true;  // set by ReadInTurns: its socket was found empty
};

// Whether a session's time-outs may run now, given what its last reading left: at once when its socket was read
// empty, and otherwise once it has stayed unread for kLongestHeldTimeOutMs since it was last empty or last timed out.
class STimeOutGate {
public:
    bool mayTimeOut(bool isDrained);

private:
    std::optional<SStopwatch> m_heldSince;
};

// The socket of the session, which the library's lock guards.
SOCKET SocketOf(void* handle);

// Lets the library take in the datagrams that wait at the sockets that `readable` (select's set) has, one from each
// in turn, until each is empty or the round has read for kLongestReadingOfARoundMs. Takes the library's lock for each
// datagram, so that a flood of one session holds up no other thread's, and so the caller must not hold it.
void ReadInTurns(std::span<SRoundSession> sessions, const fd_set& readable);

// Lets the library time out and resend what is due. Takes the library's lock.
void TimeOut(void* handle);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
