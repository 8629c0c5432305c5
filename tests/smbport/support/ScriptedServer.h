// An SMB server for what smbd won't do. By itself it is an old server without extended security that agrees to
// everything; a test replaces its answers command by command, and reads back what it was sent.
#pragma once

#include <map>
#include <mutex>

#include "smbport/netsmb/Protocol.h"
#include "smbport/support/PacketServer.h"

namespace smbtest {

using smb::Command;

constexpr Endpoint kScripted = {2, 445};
constexpr smb::Challenge kChallenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// Little-endian numbers of one width, and pieces put together.
Bytes Words(std::initializer_list<size_t> values);
Bytes Join(std::initializer_list<ByteView> pieces);

struct Message {
    Command GetCommand() const { return static_cast<Command>(raw.at(4)); }
    uint16_t At(size_t offset) const { return raw.at(offset) | raw.at(offset + 1) << 8; }
    uint16_t Flags2() const { return At(10); }
    uint16_t TreeId() const { return At(24); }
    uint16_t MultiplexId() const { return At(30); }
    uint16_t Word(size_t index) const { return At(33 + 2 * index); }
    Bytes Slice(size_t offset, size_t size) const;
    Bytes Payload() const;

    // The reply to this request. A status without its top bit is a DOS class and, in the upper half, a code.
    Message Answer(ByteView words = {}, ByteView bytes = {}, uint32_t status = 0) const;

    Bytes raw;
};

// What the server says of itself.
struct Traits {
    uint8_t securityMode = smb::kUserLevelSecurity | smb::kEncryptedPasswords;
    uint16_t maxMultiplex = 50;
    uint32_t maxBuffer = 4356;
    uint32_t capabilities = smb::kCapUnicode | smb::kCapLargeFiles | smb::kCapNtCommands | smb::kCapNtStatus;
    // Under extended security, what follows the server's GUID.
    Bytes hints;
};

Message NegotiateReply(const Message& request, const Traits& traits);

class ScriptedServer {
public:
    using Handler = std::function<void(const Message& request, Connection& connection)>;

    explicit ScriptedServer(Traits traits = {}, Endpoint endpoint = kScripted);

    // A null handler brings the usual answer back.
    void On(Command command, Handler handler);
    void AnswerWith(Command command, std::function<Message(const Message& request)> answer);
    void Ignore(Command command);

    std::vector<Message> Received(Command command) const;
    // Throws unless that many arrive; answers the last of them.
    Message Await(Command command, size_t count = 1) const;
    int Connections() const { return m_server.Connections(); }

private:
    void Serve(Connection& connection);
    Message UsualAnswer(const Message& request);

    const Traits m_traits;
    std::atomic<uint16_t> m_lastTreeId = 0;
    mutable std::mutex m_mutex;
    std::map<Command, Handler> m_handlers;
    std::vector<Message> m_received;
    PacketServer m_server;
};

}  // namespace smbtest
