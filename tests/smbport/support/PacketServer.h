// A TCP server inside the test program that speaks in NetBIOS session packets, written apart from the client's code.
#pragma once

#include <atomic>
#include <list>
#include <thread>

#include "smbport/platform/SocketApi.h"
#include "smbport/support/Client.h"

namespace smbtest {

struct Packet {
    uint8_t type = 0;
    Bytes body;
};

class Connection {
public:
    explicit Connection(smb::os::UniqueSocket socket) : m_socket(std::move(socket)) {}
    explicit Connection(Endpoint server);

    // Nothing at the end of the stream.
    std::optional<Packet> Receive();
    void Send(const Packet& packet);
    void SendRaw(ByteView bytes);
    void Drop();

private:
    bool Fill(std::span<uint8_t> bytes);

    smb::os::UniqueSocket m_socket;
};

class PacketServer {
public:
    // `serve` runs on a thread of its own for each connection, which is dropped when it returns.
    PacketServer(Endpoint endpoint, std::function<void(Connection&)> serve);
    ~PacketServer();

    int Connections() const { return m_accepted; }

private:
    void AcceptAll(const std::function<void(Connection&)>& serve);

    Endpoint m_endpoint;
    smb::os::UniqueSocket m_listener;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_accepted = 0;
    std::thread m_acceptor;
};

// Stands between a client and smbd, and lets `tamper` change each request and each reply.
PacketServer Relay(Endpoint endpoint, std::function<void(Bytes& message)> tamper);

// A port where connects stay pending, because the firewall drops their packets.
class StalledPort {
public:
    explicit StalledPort(Endpoint endpoint);
    ~StalledPort();
};

}  // namespace smbtest
