// The transport of a session: SMB messages over TCP, inside a NetBIOS session on port 139 and bare on any other.
#pragma once

#include "smbport/netsmb/NetBiosPackets.h"
#include "smbport/platform/Sleep.h"

namespace smb {

// What a transport needs of the one who drives it.
class TransportOwner {
public:
    // Asked now and then during a connect; an error ends the attempt.
    virtual Error CheckAbort() = 0;
    virtual bool AllowsPort139Fallback() const = 0;
    // There is something to receive. Runs on the upcall thread and must not block.
    virtual void OnTransportReady() = 0;

protected:
    ~TransportOwner() = default;
};

class NetBiosTransport {
public:
    explicit NetBiosTransport(TransportOwner& owner) : m_owner(owner) {}
    ~NetBiosTransport() { Disconnect(); }
    NetBiosTransport(const NetBiosTransport&) = delete;
    NetBiosTransport& operator=(const NetBiosTransport&) = delete;

    // The addresses have the form of NetBiosAddress.
    Error Bind(ByteView localAddress);
    Error Connect(ByteView serverAddress);
    Error Disconnect();

    Error Send(Chain message);
    // kWouldBlock when no message has begun to arrive; the owner hears when one has.
    Error smb_nbst_recv(Chain& message);

    // Whether the connection is lost after this error.
    bool IsFatal(Error error) const;

    size_t SendBufferSize() const { return m_sendBufferSize; }
    size_t ReceiveBufferSize() const { return m_receiveBufferSize; }

private:
    enum class State { Closed = 0, RequestSent = 1, Established = 2, Retargeted = 3 };

    struct Packet {
        PacketType type = PacketType::Message;
        Chain body;
    };

    static constexpr int32_t kWantedBufferSize = 131072;

    Error ConnectSocket(const SocketAddress& host);
    Error ConfigureSocket();
    Error WaitForConnect(const SocketAddress& host);
    Error EstablishSession();
    Error RequestSession(Packet& response);
    Error SendPacket(PacketType type, Chain body);

    // Without a deadline these don't wait for a packet to begin.
    Error nbssn_recv(Packet& packet, std::optional<Duration> deadline);
    Error nbssn_recvhdr(PacketHeader& header, std::optional<Duration> deadline);
    Error ReceiveExactly(size_t size, Chain& bytes);

    TransportOwner& m_owner;
    SocketPtr m_socket;
    Bytes m_localAddress;
    Bytes m_serverAddress;
    State m_state = State::Closed;
    Duration m_timeout = std::chrono::seconds(15);
    int32_t m_sendBufferSize = kWantedBufferSize;
    int32_t m_receiveBufferSize = kWantedBufferSize;
    bool m_receiving = false;
    bool m_upcallFired = false;
};

}  // namespace smb
