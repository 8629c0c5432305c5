/*
 * Carries a client's TCP calls over to the system's sockets while keeping the platform lock free
 * during calls that may block. Each public call first checks the platform and the socket, then
 * runs the system call through a helper that gives up the lock and turns the result into an Error.
 * Waiting for data or for a background connect is left to one shared upcall thread, which is told
 * of it through interest bits on the socket. That thread and the system's socket library start
 * together in smbp_sock_init and end together in smbp_sock_cleanup.
 */
#include "smbport/platform/Socket.h"

#include <algorithm>
#include <cstring>

#include "platform/ScopeExit.h"
#include "smbport/platform/Platform.h"
#include "smbport/platform/Undestroyed.h"
#include "smbport/platform/UpcallThread.h"

namespace smb {
namespace {

Undestroyed<std::unique_ptr<UpcallThread>> upcallThread;

// Valid only between a successful smbp_sock_init and smbp_sock_cleanup, as the pointer is not
// checked.
UpcallThread& Watcher() {
    return **upcallThread;
}

Error CheckCall(const char* name, const Socket* socket) {
    if (!RequireInitialized(name)) {
        return kNoDevice;
    }
    return socket != nullptr ? kOk : kInvalid;
}

// Runs a socket call without the platform lock. The error is read before taking the lock can overwrite it.
template <typename Call>
Error Blocking(size_t& count, Call call) {
    const BlockingSection blocking;
    const auto result = call();
    // Serves calls that answer a byte count as well as those that answer 0 or -1. A failure leaves
    // a count of 0, so callers may add it without looking at the error first.
    count = result < 0 ? 0 : static_cast<size_t>(result);
    return result < 0 ? smbp_last_socket_errno() : kOk;
}

Error ConnectInBackground(Socket& socket, const sockaddr* address, socklen_t size) {
    if (!os::SetBlocking(socket.handle.Get(), false)) {
        return smbp_last_socket_errno();
    }
    // The error is kept before the socket is made blocking again, since that is a system call too
    // and could replace the last error.
    const Error error = connect(socket.handle.Get(), address, size) == 0 ? kOk : smbp_last_socket_errno();
    if (error == kWouldBlock) {
        // The socket stays non-blocking here. The interest bit marks the connect as pending, which
        // smbp_sock_connect and smbp_sock_connectwait test.
        Watcher().AddInterest(socket, kInterestConnect);
        return kInProgress;
    }
    os::SetBlocking(socket.handle.Get(), true);
    return error;
}

bool IsReadable(const Socket& socket) {
    SocketSet set;
    set.Add(socket.handle.Get());
    // A zero time makes select a poll. A stream that the peer has closed also counts as readable,
    // so the receive that follows can report the end with 0 bytes.
    timeval now = {};
    return select(FD_SETSIZE, set.Get(), nullptr, nullptr, &now) > 0;
}

// Decides whether a receive may go ahead. Fill calls recv without flags, so kDontBlock is honoured
// here, by polling first and registering for the upcall when nothing has arrived.
Error PrepareToReceive(Socket& socket, int flags) {
    if ((flags & kWaitForAll) != 0 && (flags & kDontBlock) != 0) {
        return kInvalid;
    }
    if (!socket.connected) {
        return kNotConnected;
    }
    if ((flags & kDontBlock) == 0) {
        // This caller is going to wait for the bytes itself, so an upcall asked for earlier is no
        // longer wanted.
        Watcher().DropInterest(socket, kInterestRead);
        return kOk;
    }
    // Still registered from an earlier try, so the upcall is yet to come and polling again is not
    // needed.
    if ((socket.interest & kInterestRead) != 0) {
        return kWouldBlock;
    }
    if (!IsReadable(socket)) {
        Watcher().AddInterest(socket, kInterestRead);
        return kWouldBlock;
    }
    return kOk;
}

// One receive; with kWaitForAll as many as fill the space. Adds to `received` also when it then fails.
Error Fill(Socket& socket, std::span<uint8_t> space, int flags, size_t& received) {
    size_t count = 0;
    do {
        const Error error = Blocking(
            count, [&] { return recv(socket.handle.Get(), reinterpret_cast<char*>(space.data()), space.size(), 0); });
        if (error != kOk) {
            // A receive time-out is reported as kTimedOut on some systems and as kWouldBlock on
            // others. Callers see only the latter.
            return error == kTimedOut ? kWouldBlock : error;
        }
        space = space.subspan(count);
        received += count;
    } while (count > 0 && !space.empty() && (flags & kWaitForAll) != 0);
    return kOk;
}

// Bytes taken from the stream cannot be put back, so an error that invites another try must not drop them.
Error KeepPartialReceive(Error error, size_t received) {
    return (error == kWouldBlock || error == kInterrupted) && received > 0 ? kOk : error;
}

Error SetNumber(const Socket& socket, int level, int name, ByteView value) {
    if (value.size() != sizeof(int32_t)) {
        return kInvalid;
    }
    const auto* bytes = reinterpret_cast<const char*>(value.data());
    return setsockopt(socket.handle.Get(), level, name, bytes, sizeof(int32_t)) == 0 ? kOk : smbp_last_socket_errno();
}

Error SetTimeout(const Socket& socket, int name, ByteView value) {
    TimeValue time;
    if (value.size() != sizeof(time)) {
        return kInvalid;
    }
    // Copied out because the view is plain bytes and need not be aligned for the struct. For
    // example, 1 second and 500000 microseconds become 1500 ms.
    std::memcpy(&time, value.data(), sizeof(time));
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(time.seconds) +
                                                                               Duration(time.microseconds));
    return os::SetTimeout(socket.handle.Get(), name, timeout) ? kOk : smbp_last_socket_errno();
}

}  // namespace

Error smbp_sock_init() {
    if (!os::StartSockets()) {
        return kNoMemory;
    }
    // Balances StartSockets if the thread cannot be made or started.
    platform::ScopeExit undo(os::StopSockets);
    auto thread = std::make_unique<UpcallThread>();
    if (const Error error = thread->Start()) {
        return error;
    }
    *upcallThread = std::move(thread);
    // From here on the stored thread stands for both: smbp_sock_cleanup takes it as the sign that
    // StopSockets is still owed, so a second cleanup does nothing.
    undo.Dismiss();
    return kOk;
}

void smbp_sock_cleanup() {
    if (*upcallThread) {
        Watcher().Stop();
        upcallThread->reset();
        os::StopSockets();
    }
}

Error smbp_sock_socket(int domain, int type, int protocol, Upcall upcall, SocketPtr& socket) {
    // Closes a socket that the caller's pointer still holds, and leaves it empty on every failure
    // below.
    socket.reset();
    if (!RequireInitialized("smbp_sock_socket")) {
        return kNoDevice;
    }
    if (domain != kFamilyIpv4 || type != kSocketStream || protocol != kProtocolTcp) {
        return kInvalid;
    }
    os::UniqueSocket handle(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!handle) {
        return smbp_last_socket_errno();
    }
    socket.reset(std::make_unique<Socket>(Socket{std::move(handle), std::move(upcall)}).release());
    return kOk;
}

void smbp_sock_close(Socket* socket) {
    // Takes ownership before the checks, so the socket is freed even when the platform is not
    // initialized. It is destroyed on return, after the upcall thread has been told to drop it;
    // the other order would leave that thread with a dangling socket.
    const std::unique_ptr<Socket> closing(socket);
    if (CheckCall("smbp_sock_close", socket) == kOk) {
        Watcher().DropInterest(*socket, kInterestRead | kInterestConnect);
    }
}

Error smbp_sock_connect(Socket* socket, const SocketAddress& address, int flags) {
    if (const Error error = CheckCall("smbp_sock_connect", socket)) {
        return error;
    }
    // The length byte must be 16, the size of the whole record: 1 + 1 + 2 + 4 + 8.
    if (address.length != sizeof(SocketAddress) || address.family != kFamilyIpv4) {
        return kInvalid;
    }
    if (socket->connected) {
        return kAlready;
    }
    if ((socket->interest & kInterestConnect) != 0) {
        return kInProgress;
    }
    sockaddr_in native = {};
    native.sin_family = AF_INET;
    // Both sides hold port and address in network order, so the bytes are copied without swapping.
    std::memcpy(&native.sin_port, address.port.data(), address.port.size());
    std::memcpy(&native.sin_addr, address.address.data(), address.address.size());
    const auto* target = reinterpret_cast<const sockaddr*>(&native);

    size_t unused = 0;
    const Error error = (flags & kDontBlock) != 0
                            ? ConnectInBackground(*socket, target, sizeof(native))
                            : Blocking(unused, [&] { return connect(socket->handle.Get(), target, sizeof(native)); });
    // A background connect answers kInProgress, so the socket does not count as connected yet.
    socket->connected = error == kOk;
    return error;
}

Error smbp_sock_connectwait(Socket* socket, Duration timeout) {
    if (const Error error = CheckCall("smbp_sock_connectwait", socket)) {
        return error;
    }
    const Duration deadline = smbp_uptime() + timeout;
    // Each round of the upcall thread may concern another socket, so the bit is tested again and
    // the time left is worked out anew from the fixed deadline. A connect that has already ended
    // is reported even with a timeout of zero.
    while ((socket->interest & kInterestConnect) != 0) {
        const Duration left = deadline - smbp_uptime();
        if (left <= Duration::zero()) {
            return kInProgress;
        }
        Watcher().WaitForRound(left);
    }
    return socket->connected ? kOk : kNotConnected;
}

bool smbp_sock_isconnected(const Socket* socket) {
    return CheckCall("smbp_sock_isconnected", socket) == kOk && socket->connected;
}

Error smbp_sock_sendmbuf(Socket* socket, Chain chain, size_t& sent) {
    sent = 0;
    if (const Error error = CheckCall("smbp_sock_sendmbuf", socket)) {
        return error;
    }
    if (!chain) {
        return kInvalid;
    }
    const Bytes bytes = Flatten(chain.get());
    // The packet length in the first buffer limits what is sent: a chain of 120 bytes with a
    // packet length of 100 sends 100.
    const size_t total = std::min(bytes.size(), chain->packetLength);
    // send may take only a part. With 3000 bytes of which 1000 are taken, the next turn offers the
    // 2000 from offset 1000 on.
    for (size_t done = 0, count = 0; done < total; done += count) {
        const auto* rest = reinterpret_cast<const char*>(bytes.data() + done);
        if (const Error error =
                Blocking(count, [&] { return send(socket->handle.Get(), rest, total - done, os::kSendFlags); })) {
            return error;
        }
        // Without progress the loop would never end, so this is treated as a lost connection.
        if (count == 0) {
            return kConnectionReset;
        }
    }
    // Set only once everything has gone. After an error it stays 0, even if a part was sent
    // before.
    sent = total;
    return kOk;
}

Error smbp_sock_receive(Socket* socket, std::span<const std::span<uint8_t>> vectors, int flags, size_t& received) {
    if (const Error error = CheckCall("smbp_sock_receive", socket)) {
        return error;
    }
    if (vectors.empty() || vectors.front().empty()) {
        return kInvalid;
    }
    if (const Error error = PrepareToReceive(*socket, flags)) {
        return error;
    }
    size_t total = 0;
    for (const std::span<uint8_t> vector : vectors) {
        // The total to expect if this vector is filled. Falling short of it means that the stream
        // ended or an error was turned into a partial success, and later vectors must stay
        // untouched.
        const size_t full = total + vector.size();
        const Error error = vector.empty() ? kOk : Fill(*socket, vector, flags, total);
        if (KeepPartialReceive(error, total) != kOk) {
            return error;
        }
        if (total < full || (flags & kWaitForAll) == 0) {
            break;
        }
    }
    received = total;
    return kOk;
}

Error smbp_sock_receivembuf(Socket* socket, Chain& chain, int flags, size_t& size) {
    chain.reset();
    // On entry the size is the number of bytes wanted. It is cleared at once, so that every early
    // return reports 0.
    const size_t wanted = std::exchange(size, 0);
    if (const Error error = CheckCall("smbp_sock_receivembuf", socket)) {
        return error;
    }
    if (wanted == 0) {
        return kInvalid;
    }
    if (const Error error = PrepareToReceive(*socket, flags)) {
        return error;
    }
    Chain first;
    size_t total = 0;
    // `end` points at the empty link where the next buffer goes, so the chain grows without a
    // special case for its head. As `wanted` is not 0, at least one buffer is made and `first` can
    // be used below.
    for (Chain* end = &first; total < wanted; end = &(*end)->next) {
        *end = AllocateBufferFor(wanted - total);
        Mbuf& buffer = **end;
        const size_t room = std::min(wanted - total, smbp_mbuf_maxlen(buffer));
        const Error error = Fill(*socket, {buffer.data, room}, flags, buffer.length);
        total += buffer.length;
        if (KeepPartialReceive(error, total) != kOk) {
            return error;
        }
        // Without kWaitForAll one buffer is enough, even if it was filled and more is wanted.
        if (buffer.length < room || (flags & kWaitForAll) == 0) {
            break;
        }
    }
    first->hasPacketHeader = true;
    first->packetLength = total;
    chain = std::move(first);
    size = total;
    return kOk;
}

Error smbp_sock_shutdown(Socket* socket, Shutdown how) {
    if (const Error error = CheckCall("smbp_sock_shutdown", socket)) {
        return error;
    }
    if (how != Shutdown::Receive && how != Shutdown::Send && how != Shutdown::Both) {
        return kInvalid;
    }
    if (!socket->connected) {
        return kNotConnected;
    }
    // Only interests that are set and belong to the closed direction are dropped: reading for
    // Receive and Both, connecting for Send and Both. The same bits are put back if the shutdown
    // fails.
    const unsigned dropped = socket->interest & ((how != Shutdown::Send ? kInterestRead : 0) |
                                                 (how != Shutdown::Receive ? kInterestConnect : 0));
    Watcher().DropInterest(*socket, dropped);
    size_t unused = 0;
    const Error error = Blocking(unused, [&] { return shutdown(socket->handle.Get(), static_cast<int>(how)); });
    if (error != kOk && dropped != 0) {
        Watcher().AddInterest(*socket, dropped);
    }
    return error;
}

// Translates the client's own level and option numbers into the system's, which differ between
// platforms. A pair without a translation is refused.
Error smbp_sock_setsockopt(Socket* socket, int level, int name, ByteView value) {
    if (const Error error = CheckCall("smbp_sock_setsockopt", socket)) {
        return error;
    }
    if (level == kLevelTcp && name == kOptionNoDelay) {
        return SetNumber(*socket, IPPROTO_TCP, TCP_NODELAY, value);
    }
    if (level != kLevelSocket) {
        return kInvalid;
    }
    switch (name) {
        case kOptionKeepAlive:
            return SetNumber(*socket, SOL_SOCKET, SO_KEEPALIVE, value);
        case kOptionSendBuffer:
            return SetNumber(*socket, SOL_SOCKET, SO_SNDBUF, value);
        case kOptionReceiveBuffer:
            return SetNumber(*socket, SOL_SOCKET, SO_RCVBUF, value);
        case kOptionSendTimeout:
            return SetTimeout(*socket, SO_SNDTIMEO, value);
        case kOptionReceiveTimeout:
            return SetTimeout(*socket, SO_RCVTIMEO, value);
        // Accepted without effect, and without a look at the value.
        case kOptionNoAddressError:
        case kOptionUpcallCloseWait:
            return kOk;
        default:
            return kInvalid;
    }
}

Error smbp_sock_nointerrupt(Socket* socket, bool /*on*/) {
    return CheckCall("smbp_sock_nointerrupt", socket);
}

Bytes smbp_copy_address(ByteView address) {
    if (address.empty() || address[0] > address.size()) {
        return {};
    }
    // The length byte is part of the copy: 16 in a view of 20 bytes yields the first 16, and 0
    // yields none.
    return {address.begin(), address.begin() + address[0]};
}

}  // namespace smb
