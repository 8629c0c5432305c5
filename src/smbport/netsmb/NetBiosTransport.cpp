#include "smbport/netsmb/NetBiosTransport.h"

#include <algorithm>

#include "platform/ScopeExit.h"
#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/ControlRecords.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

using std::chrono::seconds;

constexpr std::array<uint8_t, 2> kSessionServicePort = {0, 139};
constexpr int kMaxRetargets = 8;

constexpr TimeValue kSocketTimeout = {5, 0};
constexpr seconds kConnectRound(2);
constexpr seconds kConnectRoundWithFallback(1);
constexpr seconds kPieceTimeout(15);
constexpr size_t kPieceSize = 8192;

constexpr int32_t kSmallestHalvedSendBuffer = 2050;
constexpr int32_t kSmallestHalvedReceiveBuffer = 1025;
constexpr int32_t kOn = 1;

constexpr Error kFatalErrors[] = {kBrokenPipe,      kAddressUnavailable, kNetworkReset, kConnectionAborted,
                                  kConnectionReset, kNotConnected,       kShutDown};

// Halves the size until the system accepts it.
Error SetBufferSize(Socket* socket, int option, int32_t& size, int32_t smallestHalved) {
    while (true) {
        const Error error = SetSocketOption(socket, kLevelSocket, option, size);
        if (error == kOk || size < smallestHalved) {
            return error;
        }
        size /= 2;
    }
}

// Null when the attempt cannot even start.
SocketPtr StartProbingPort139(SocketAddress host) {
    host.port = kSessionServicePort;
    SocketPtr probe;
    if (smbp_sock_socket(kFamilyIpv4, kSocketStream, kProtocolTcp, nullptr, probe) == kOk) {
        smbp_sock_connect(probe.get(), host, kDontBlock);
    }
    return probe;
}

Error ServerClosed() {
    DebugPrint("%s: Server closed their side of the connection.\n", "nbssn_recv");
    return kBrokenPipe;
}

}  // namespace

Error NetBiosTransport::Bind(ByteView localAddress) {
    Bytes address = smbp_copy_address(localAddress);
    if (!m_localAddress.empty() || address.size() < sizeof(NetBiosAddress)) {
        return kInvalid;
    }
    m_localAddress = std::move(address);
    return kOk;
}

Error NetBiosTransport::Connect(ByteView serverAddress) {
    Bytes address = smbp_copy_address(serverAddress);
    if (m_localAddress.empty() || address.size() < sizeof(NetBiosAddress)) {
        return kInvalid;
    }
    if (m_socket) {
        return kIsConnected;
    }
    m_serverAddress = std::move(address);
    const SocketAddress host = HostOf(m_serverAddress);
    const Duration start = smbp_uptime();
    Error error = ConnectSocket(host);
    if (error == kOk) {
        // A link that is slow to connect is slow to answer.
        m_timeout = std::max(m_timeout, 2 * (smbp_uptime() - start));
        error = host.port == kSessionServicePort ? EstablishSession() : kOk;
    }
    if (error != kOk) {
        Disconnect();
        return error;
    }
    m_state = State::Established;
    return kOk;
}

Error NetBiosTransport::Disconnect() {
    const SocketPtr socket = std::move(m_socket);
    if (!socket) {
        return kNotConnected;
    }
    if (m_state != State::Retargeted) {
        m_state = State::Closed;
    }
    smbp_sock_shutdown(socket.get(), Shutdown::Both);
    return kOk;
}

Error NetBiosTransport::Send(Chain message) {
    return m_state == State::Established ? SendPacket(PacketType::Message, std::move(message)) : kNotConnected;
}

Error NetBiosTransport::smb_nbst_recv(Chain& message) {
    if (std::exchange(m_receiving, true)) {
        DebugPrint("!ERROR! %s: attempt to reenter session layer!\n", "smb_nbst_recv");
        return kWouldBlock;
    }
    const platform::ScopeExit done([this] { m_receiving = false; });
    Packet packet;
    const Error error = nbssn_recv(packet, std::nullopt);
    message = error == kOk ? std::move(packet.body) : nullptr;
    return error;
}

bool NetBiosTransport::IsFatal(Error error) const {
    return std::ranges::count(kFatalErrors, error) > 0 || !smbp_sock_isconnected(m_socket.get());
}

Error NetBiosTransport::ConnectSocket(const SocketAddress& host) {
    const auto upcall = [this](const Socket* socket) {
        if (socket == m_socket.get()) {
            m_upcallFired = true;
            smbp_wakeup(&m_upcallFired);
            m_owner.OnTransportReady();
        }
    };
    if (const Error error = smbp_sock_socket(kFamilyIpv4, kSocketStream, kProtocolTcp, upcall, m_socket)) {
        return error;
    }
    if (const Error error = ConfigureSocket()) {
        return error;
    }
    const Error error = smbp_sock_connect(m_socket.get(), host, kDontBlock);
    return error == kInProgress ? WaitForConnect(host) : error;
}

Error NetBiosTransport::ConfigureSocket() {
    Socket* socket = m_socket.get();
    const Error results[] = {
        SetSocketOption(socket, kLevelSocket, kOptionSendTimeout, kSocketTimeout),
        SetSocketOption(socket, kLevelSocket, kOptionReceiveTimeout, kSocketTimeout),
        SetBufferSize(socket, kOptionSendBuffer, m_sendBufferSize, kSmallestHalvedSendBuffer),
        SetBufferSize(socket, kOptionReceiveBuffer, m_receiveBufferSize, kSmallestHalvedReceiveBuffer),
        SetSocketOption(socket, kLevelSocket, kOptionKeepAlive, kOn),
        SetSocketOption(socket, kLevelTcp, kOptionNoDelay, kOn),
        SetSocketOption(socket, kLevelSocket, kOptionNoAddressError, kOn),
    };
    SetSocketOption(socket, kLevelSocket, kOptionUpcallCloseWait, kOn);
    const Error* failure = std::ranges::find_if(results, [](Error result) { return result != kOk; });
    return failure != std::end(results) ? *failure : kOk;
}

Error NetBiosTransport::WaitForConnect(const SocketAddress& host) {
    SocketPtr probe;
    while (true) {
        if (const Error error =
                smbp_sock_connectwait(m_socket.get(), probe ? kConnectRoundWithFallback : kConnectRound);
            error != kInProgress) {
            return error;
        }
        if (const Error error = m_owner.CheckAbort()) {
            return error;
        }
        if (smbp_sock_isconnected(probe.get())) {
            return kRefused;
        }
        if (!probe && m_owner.AllowsPort139Fallback()) {
            probe = StartProbingPort139(host);
        }
    }
}

Error NetBiosTransport::EstablishSession() {
    for (int retargets = 0;; ++retargets) {
        Packet response;
        if (const Error error = RequestSession(response);
            error != kOk || response.type == PacketType::PositiveResponse) {
            return error;
        }
        const std::optional<SocketAddress> target =
            response.type == PacketType::Retarget ? ParseRetarget(Flatten(response.body.get())) : std::nullopt;
        if (!target || retargets == kMaxRetargets) {
            return kConnectionAborted;
        }
        m_state = State::Retargeted;
        Disconnect();
        if (const Error error = ConnectSocket(*target)) {
            return error;
        }
    }
}

Error NetBiosTransport::RequestSession(Packet& response) {
    const std::optional<ByteView> called = EncodedNameOf(m_serverAddress);
    const std::optional<ByteView> calling = EncodedNameOf(m_localAddress);
    if (!called || !calling) {
        return kInvalid;
    }
    ChainBuilder request;
    request.mb_put_mem(*called).mb_put_mem(*calling);
    if (const Error error = SendPacket(PacketType::SessionRequest, std::move(request).Take())) {
        return error;
    }
    m_state = State::RequestSent;
    const Error error = nbssn_recv(response, smbp_uptime() + m_timeout);
    return error == kWouldBlock ? kTimedOut : error;
}

Error NetBiosTransport::SendPacket(PacketType type, Chain body) {
    if (const Error error = FramePacket(type, body)) {
        return error;
    }
    size_t sent = 0;
    const Error error = smbp_sock_sendmbuf(m_socket.get(), std::move(body), sent);
    // A send that timed out may have got half way, and the server would take the next packet for its other half.
    return error == kWouldBlock || error == kTimedOut ? kBrokenPipe : error;
}

Error NetBiosTransport::nbssn_recv(Packet& packet, std::optional<Duration> deadline) {
    if (!m_socket) {
        return kNotConnected;
    }
    while (!deadline || smbp_uptime() < *deadline) {
        PacketHeader header;
        if (const Error error = nbssn_recvhdr(header, deadline)) {
            return error;
        }
        packet.type = header.type;
        if (const Error error = ReceiveExactly(header.length, packet.body)) {
            return error;
        }
        if (header.type == PacketType::KeepAlive) {
            continue;
        }
        if (m_state != State::Established || (header.type == PacketType::Message && header.length > 0)) {
            return kOk;
        }
        if (header.type == PacketType::Message) {
            DebugPrint("!ERROR! %s: empty session packet\n", "nbssn_recv");
        } else {
            DebugPrint("!ERROR! %s: non-session packet %x\n", "nbssn_recv", static_cast<unsigned>(header.type));
        }
    }
    return kWouldBlock;
}

Error NetBiosTransport::nbssn_recvhdr(PacketHeader& header, std::optional<Duration> deadline) {
    PacketHeaderBytes bytes = {};
    const std::span<uint8_t> vectors[] = {bytes};
    size_t received = 0;
    Error error = kOk;
    while (true) {
        m_upcallFired = false;
        error = smbp_sock_receive(m_socket.get(), vectors, kDontBlock, received);
        if (error != kWouldBlock || !deadline || smbp_uptime() >= *deadline) {
            break;
        }
        if (!m_upcallFired) {
            SleepOn(&m_upcallFired, "nbssn", *deadline - smbp_uptime());
        }
    }
    if (!smbp_sock_isconnected(m_socket.get())) {
        m_state = State::Closed;
        return kBrokenPipe;
    }
    if (error != kOk || received == 0) {
        return error != kOk ? error : ServerClosed();
    }
    Chain rest;
    if (const Error restError = ReceiveExactly(bytes.size() - received, rest)) {
        return restError;
    }
    std::ranges::copy(Flatten(rest.get()), bytes.begin() + received);
    const std::optional<PacketHeader> parsed = ParsePacketHeader(bytes);
    header = parsed.value_or(PacketHeader());
    return parsed ? kOk : kBrokenPipe;
}

Error NetBiosTransport::ReceiveExactly(size_t size, Chain& bytes) {
    bytes.reset();
    Chain* end = &bytes;
    Duration pieceStart = smbp_uptime();
    for (size_t missing = size; missing > 0;) {
        size_t received = std::min(missing, kPieceSize);
        const Error error = smbp_sock_receivembuf(m_socket.get(), *end, kWaitForAll, received);
        const auto waited = std::chrono::duration_cast<seconds>(smbp_uptime() - pieceStart);
        if (error == kInterrupted || (error == kWouldBlock && waited < kPieceTimeout)) {
            continue;
        }
        if (error == kWouldBlock) {
            DebugPrint("!ERROR! %s: Breaking connection, sock_receivembuf blocked for %d\n", "nbssn_recv",
                       static_cast<int>(waited.count()));
            return kBrokenPipe;
        }
        if (error != kOk || received == 0) {
            return error != kOk ? error : ServerClosed();
        }
        end = &LastBuffer(**end).next;
        missing -= received;
        pieceStart = smbp_uptime();
    }
    if (bytes) {
        bytes->packetLength = size;
    }
    return kOk;
}

}  // namespace smb
