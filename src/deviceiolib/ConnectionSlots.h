// How many connections this module holds to one web server, and to all of them, at once. A request takes its slot
// when it starts and gives it back when its thread ends, not when its caller leaves it: under Wine a server that
// trickles a TLS record or its headers holds a WinHTTP or WinINet call, and so the thread and the connection, for as
// long as it likes, well past the caller's deadline. Web sends and login probes share the slots.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

#include "deviceiolib/WebAddress.h"

namespace deviceiolib {

// A printer's web server serves a few connections at a time, so a host that asks one printer from many threads loses
// little by being served in turns of four. Each request has a thread with 1 MiB of stack reserved, which one that a
// server holds keeps for hours: sixteen of them take 16 MiB of a 32-bit host's address space.
inline constexpr int kMostConnectionsToOneServer = 4;
inline constexpr int kMostConnections = 16;

// Every member but the move may run on the caller's thread and the request's at once.
class ConnectionSlot {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Holds none.
    ConnectionSlot() = default;
    ConnectionSlot(ConnectionSlot&& other) noexcept;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() { Release(); }

    // Waits its turn until the deadline or the stop. Holds none when the turn doesn't come, and at once when every
    // slot that stands in the way is held by a request that its caller has left: those may be held for hours.
    static ConnectionSlot Take(const WebTarget& server, Deadline deadline, std::stop_token stop = {});

    // For a redirect: gives this slot back and takes one of the other server, on the same terms. False when it holds
    // none then.
    bool MoveTo(const WebTarget& server, Deadline deadline, std::stop_token stop = {});

    // The caller has gone, and the request holds on by itself.
    void Leave();
    void Release();

    bool IsHeld() const;

private:
    std::wstring m_key;  // Empty when none is held
    bool m_left = false;
};

// What is left of the time until a deadline, in milliseconds for a wait: 0 once it has passed.
inline uint32_t MsUntil(ConnectionSlot::Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<uint32_t>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

}  // namespace deviceiolib
