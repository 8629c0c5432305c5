// TCP sockets in the manner of a kernel: they carry buffer chains, and call their owner back when there is something
// to read or a connect has ended. Callers hold the platform lock, which is given up wherever a call blocks.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "smbport/platform/Clock.h"
#include "smbport/platform/Mbuf.h"

namespace smb {

constexpr int kFamilyIpv4 = 2;
constexpr int kSocketStream = 1;
constexpr int kProtocolTcp = 6;

// The client's own address record. Port and address are in network order.
struct SocketAddress {
    uint8_t length = 16;
    uint8_t family = kFamilyIpv4;
    std::array<uint8_t, 2> port = {};
    std::array<uint8_t, 4> address = {};
    std::array<uint8_t, 8> zero = {};
};

constexpr int kWaitForAll = 0x40;
constexpr int kDontBlock = 0x80;

enum class Shutdown { Receive = 0, Send = 1, Both = 2 };

constexpr int kLevelTcp = 6;
constexpr int kOptionNoDelay = 1;

constexpr int kLevelSocket = 65535;
constexpr int kOptionKeepAlive = 8;
constexpr int kOptionSendBuffer = 4097;
constexpr int kOptionReceiveBuffer = 4098;
constexpr int kOptionSendTimeout = 4101;
constexpr int kOptionReceiveTimeout = 4102;
constexpr int kOptionNoAddressError = 4131;
constexpr int kOptionUpcallCloseWait = 4135;

// The value of the two time-out options. The others take an int32_t.
struct TimeValue {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

struct Socket;

void smbp_sock_close(Socket* socket);

struct SocketCloser {
    void operator()(Socket* socket) const { smbp_sock_close(socket); }
};
using SocketPtr = std::unique_ptr<Socket, SocketCloser>;

// Runs on the upcall thread, holding the platform lock. It must not block.
using Upcall = std::function<void(Socket*)>;

Error smbp_sock_init();
void smbp_sock_cleanup();

Error smbp_sock_socket(int domain, int type, int protocol, Upcall upcall, SocketPtr& socket);

// With kDontBlock the usual answer is kInProgress; smbp_sock_connectwait then tells how it went.
Error smbp_sock_connect(Socket* socket, const SocketAddress& address, int flags);
Error smbp_sock_connectwait(Socket* socket, Duration timeout);
bool smbp_sock_isconnected(const Socket* socket);

Error smbp_sock_sendmbuf(Socket* socket, Chain chain, size_t& sent);

// With kDontBlock and nothing to read, both answer kWouldBlock and the upcall fires when there is. They also answer
// kWouldBlock when the receive time-out passes before the first byte. Bytes that have arrived are always handed over,
// even if kWaitForAll asked for more. No bytes at all mean that the peer has closed.
Error smbp_sock_receive(Socket* socket, std::span<const std::span<uint8_t>> vectors, int flags, size_t& received);
Error smbp_sock_receivembuf(Socket* socket, Chain& chain, int flags, size_t& size);

Error smbp_sock_shutdown(Socket* socket, Shutdown how);
Error smbp_sock_setsockopt(Socket* socket, int level, int name, ByteView value);
Error smbp_sock_nointerrupt(Socket* socket, bool on);

template <typename T>
Error SetSocketOption(Socket* socket, int level, int name, const T& value) {
    return smbp_sock_setsockopt(socket, level, name, {reinterpret_cast<const uint8_t*>(&value), sizeof(value)});
}

// The part of an address record that its first byte, the length, claims; empty when the record is shorter.
Bytes smbp_copy_address(ByteView address);

}  // namespace smb
