// The steps of the library over sessions' sockets, as the reactor and a synchronous exchange both take them: reading
// what waits, in turns, and then the time-outs. Only the engine's sources include this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// One round reads its sockets, all of them together, for no longer than this, so that a host that floods one faster
// than it is read can't keep the round from the time-outs and the other sessions from their turns. The lab's machine
// read 150 to 1,100 datagrams in as long, from one socket or from a dozen in turns.
inline constexpr std::uint32_t kLongestReadingOfARoundMs = 50;

// A time-out that falls due waits until what the socket held has been read, since the answers in it came in time: a
// broadcast among thousands of printers fills a socket's buffer with them at once, and to end its request before
// they are read would drop them. Only a socket that stays unread for as long as its buffer takes to read, as a flood
// keeps it, has its time-outs run without: then each time-out runs at most that late. Under a load of 10 to 14 the
// lab's machine read about 10,000 answers a second in turns from two sockets, and a datagram of an answer takes
// 832 bytes of a buffer there, so a MiB of it took up to 250 ms. A socket of the system's own size holds less.
inline constexpr std::uint32_t kLongestHeldTimeOutMs = 300;
inline constexpr std::uint32_t kHeldTimeOutMsPerMiB = 250;

// How long a socket's time-outs wait for it to be read, for the size of buffer that was asked for it (0: the system's).
constexpr std::uint32_t LongestHeldTimeOutMs(int receiveBufferBytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    const auto forBuffer = static_cast<std::uint64_t>(std::max(receiveBufferBytes, 0)) * kHeldTimeOutMsPerMiB / kMiB;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(kLongestHeldTimeOutMs, forBuffer));
}

// One session in a round.
struct SRoundSession {
    void* handle = nullptr;
    SOCKET socket = INVALID_SOCKET;
    // Asked before each datagram, since a callback of any session may drop this one; false ends its turns.
    std::function<bool()> isServed;
    bool isDrained = true;  // set by ReadInTurns: its socket was found empty
};

// Whether a session's time-outs may run now, given what its last reading left: at once when its socket was read
// empty, and otherwise once it has stayed unread for the longest hold since it was last empty or last timed out.
class STimeOutGate {
public:
    explicit STimeOutGate(std::uint32_t longestHoldMs = kLongestHeldTimeOutMs) : m_longestHoldMs(longestHoldMs) {}

    bool mayTimeOut(bool isDrained);

private:
    std::uint32_t m_longestHoldMs;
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
