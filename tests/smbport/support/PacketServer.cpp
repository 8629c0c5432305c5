#include "smbport/support/PacketServer.h"

#include <algorithm>

#include "smbport/platform/System.h"

namespace smbtest {
namespace {

using smb::os::UniqueSocket;

constexpr int kShutBoth = 2;

UniqueSocket NewSocket() {
    static const bool started = smb::os::StartSockets();
    return UniqueSocket(started ? socket(AF_INET, SOCK_STREAM, 0) : smb::os::SocketTraits::Invalid());
}

void SwitchOn(const UniqueSocket& socket, int level, int option) {
    const int on = 1;
    setsockopt(socket.Get(), level, option, reinterpret_cast<const char*>(&on), sizeof(on));
}

template <typename Call>
bool CallWithAddress(Call call, const UniqueSocket& socket, Endpoint endpoint) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + endpoint.host);
    return call(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

}  // namespace

Connection::Connection(Endpoint server) : m_socket(NewSocket()) {
    CallWithAddress(connect, m_socket, server);
}

bool Connection::Fill(std::span<uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto count = recv(m_socket.Get(), reinterpret_cast<char*>(bytes.data()), bytes.size(), 0);
        if (count <= 0) {
            return false;
        }
        bytes = bytes.subspan(count);
    }
    return true;
}

std::optional<Packet> Connection::Receive() {
    std::array<uint8_t, 4> header = {};
    if (!Fill(header)) {
        return std::nullopt;
    }
    Packet packet = {header[0], Bytes(header[1] << 16 | header[2] << 8 | header[3])};
    return Fill(packet.body) ? std::optional(packet) : std::nullopt;
}

void Connection::Send(const Packet& packet) {
    Bytes bytes(4 + packet.body.size());
    platform::StoreBigEndian<uint32_t>(bytes.data(), packet.body.size());
    bytes[0] = packet.type;
    std::ranges::copy(packet.body, bytes.begin() + 4);
    SendRaw(bytes);
}

void Connection::SendRaw(ByteView bytes) {
    send(m_socket.Get(), reinterpret_cast<const char*>(bytes.data()), bytes.size(), smb::os::kSendFlags);
}

void Connection::Drop() {
    shutdown(m_socket.Get(), kShutBoth);
}

PacketServer::PacketServer(Endpoint endpoint, std::function<void(Connection&)> serve)
    : m_endpoint(endpoint), m_listener(NewSocket()) {
    SwitchOn(m_listener, SOL_SOCKET, SO_REUSEADDR);
    if (!CallWithAddress(bind, m_listener, endpoint) || listen(m_listener.Get(), SOMAXCONN) != 0) {
        throw std::runtime_error("cannot listen on port " + std::to_string(endpoint.port));
    }
    m_acceptor = std::thread([this, serve = std::move(serve)] { AcceptAll(serve); });
}

PacketServer::~PacketServer() {
    m_stopping = true;
    const Connection wakeUp(m_endpoint);
    m_acceptor.join();
}

void PacketServer::AcceptAll(const std::function<void(Connection&)>& serve) {
    std::list<Connection> connections;
    std::list<std::jthread> threads;
    while (true) {
        UniqueSocket socket(accept(m_listener.Get(), nullptr, nullptr));
        if (m_stopping) {
            break;
        }
        SwitchOn(socket, IPPROTO_TCP, TCP_NODELAY);
        ++m_accepted;
        threads.emplace_back([&serve, &connection = connections.emplace_back(std::move(socket))] {
            serve(connection);
            connection.Drop();
        });
    }
    for (Connection& connection : connections) {
        connection.Drop();
    }
}

PacketServer Relay(Endpoint endpoint, std::function<void(Bytes& message)> tamper) {
    return PacketServer(endpoint, [tamper = std::move(tamper)](Connection& client) {
        Connection server(Endpoint{});
        const auto forward = [&](Connection& from, Connection& to) {
            std::optional<Packet> packet = from.Receive();
            if (packet) {
                tamper(packet->body);
                to.Send(*packet);
            }
            return packet.has_value();
        };
        while (forward(client, server) && forward(server, client)) {
        }
    });
}

StalledPort::StalledPort(Endpoint endpoint) {
    lab::Output({"nft", "-f", "-"},
                "table ip stalled { chain input { type filter hook input priority 0; ip daddr 127.0.0." +
                    std::to_string(endpoint.host) + " tcp dport " + std::to_string(endpoint.port) + " drop; }; }\n");
}

StalledPort::~StalledPort() {
    lab::Run({"nft", "delete", "table", "ip", "stalled"});
}

}  // namespace smbtest
