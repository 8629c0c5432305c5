// How many web requests this module runs at once to one device, and to all of them. A request takes its slot when it
// starts and gives it back when its thread ends, not when its caller leaves it: under Wine a server that trickles a
// TLS record or its headers holds a WinHTTP or WinINet call, and so the thread and the connection, for as long as it
// likes, well past the caller's deadline, whatever handle is closed and in WinHTTP's asynchronous mode too. Web sends
// and login probes share the slots.
//
// A request is counted against the device that its caller asked, from its start to its end, with every redirect that
// it follows: a device that sends it to its other ports, spellings or addresses, or to another server, still holds
// only its own share, and a device that holds nothing gets its turn while others' requests are held.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

#include "deviceiolib/WebAddress.h"

namespace deviceiolib {

// A printer's web server serves a few connections at a time, so a host that asks one printer from many threads loses
// little by being served in turns of four.
inline constexpr int kMostConnectionsToOneDevice = 4;

// A request's thread runs only this module's code and the system's: a request and its answer through WinHTTP were
// seen to take 9 KiB of stack over http and 16 KiB over https, and through WinINet 18 KiB, under Wine.
inline constexpr size_t kRequestStack = 256 << 10;

// What the requests of the process may take of a 32-bit host's 2 GiB of address space, held ones among them. Wine
// reserves up to 3 MiB for a thread, whatever stack it asks for (Windows the stack asked and a page or two), and a
// held request keeps little else: 64 requests. That is 16 devices that each hold their share.
inline constexpr size_t kRequestsAddressSpace = 192 << 20;
inline constexpr size_t kAddressSpaceOfARequest = 3 << 20;
inline constexpr int kMostConnections = kRequestsAddressSpace / kAddressSpaceOfARequest;

// Every member but the move may run on the caller's thread and the request's at once.
class ConnectionSlot {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Holds none.
    ConnectionSlot() = default;
    ConnectionSlot(ConnectionSlot&& other) noexcept;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() { Release(); }

    // A slot of the device that the caller asks, which the request keeps through its redirects. Waits its turn until
    // the deadline or the stop. Holds none when the turn doesn't come, and at once when every slot that stands in the
    // way is held by a request that its caller has left: those may be held for hours.
    static ConnectionSlot Take(const WebTarget& device, Deadline deadline, std::stop_token stop = {});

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
