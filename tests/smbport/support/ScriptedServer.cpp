#include "smbport/support/ScriptedServer.h"

#include <algorithm>

#include "smbport/netsmb/ChainBuilder.h"

namespace smbtest {
namespace {

constexpr uint8_t kSessionRequest = 0x81;
constexpr uint8_t kPositiveResponse = 0x82;
constexpr uint8_t kReplyFlag = 0x80;
constexpr uint16_t kUserId = 100;

}  // namespace

Bytes Words(std::initializer_list<size_t> values) {
    Bytes bytes;
    for (const size_t value : values) {
        bytes.push_back(value & 0xFF);
        bytes.push_back(value >> 8 & 0xFF);
    }
    return bytes;
}

Bytes Join(std::initializer_list<ByteView> pieces) {
    Bytes bytes;
    for (const ByteView piece : pieces) {
        std::ranges::copy(piece, std::back_inserter(bytes));
    }
    return bytes;
}

Bytes Message::Slice(size_t offset, size_t size) const {
    if (offset + size > raw.size()) {
        throw std::out_of_range("beyond the message");
    }
    return {raw.begin() + offset, raw.begin() + offset + size};
}

Bytes Message::Payload() const {
    const size_t start = 35 + 2 * raw.at(32);
    return Slice(start, raw.size() - start);
}

Message Message::Answer(ByteView words, ByteView bytes, uint32_t status) const {
    Message reply = {Join({Slice(0, 32), Bytes(1, words.size() / 2), words, Words({bytes.size()}), bytes})};
    platform::StoreLittleEndian(&reply.raw[5], status);
    reply.raw[9] |= kReplyFlag;
    const bool dosError = status != 0 && status >> 31 == 0;
    platform::StoreLittleEndian<uint16_t>(&reply.raw[10], Flags2() & ~(dosError ? smb::kFlags2NtStatus : 0));
    if (GetCommand() == Command::SessionSetupAndX) {
        platform::StoreLittleEndian(&reply.raw[28], kUserId);
    }
    return reply;
}

Message NegotiateReply(const Message& request, const Traits& traits) {
    const bool extended = (traits.capabilities & smb::kCapExtendedSecurity) != 0;
    smb::ChainBuilder words;
    words.Put16(0).Put8(traits.securityMode).Put16(traits.maxMultiplex).Put16(1).Put32(traits.maxBuffer).PutZeros(8);
    words.Put32(traits.capabilities).PutZeros(10).Put8(extended ? 0 : kChallenge.size());
    return request.Answer(smb::Flatten(&words.Message()),
                          extended ? Join({Bytes(16), traits.hints}) : Join({kChallenge}));
}

ScriptedServer::ScriptedServer(Traits traits, Endpoint endpoint)
    : m_traits(std::move(traits)), m_server(endpoint, [this](Connection& connection) { Serve(connection); }) {}

void ScriptedServer::On(Command command, Handler handler) {
    const std::lock_guard lock(m_mutex);
    m_handlers[command] = std::move(handler);
}

void ScriptedServer::AnswerWith(Command command, std::function<Message(const Message&)> answer) {
    On(command, [answer = std::move(answer)](const Message& request, Connection& connection) {
        connection.Send({0, answer(request).raw});
    });
}

void ScriptedServer::Ignore(Command command) {
    On(command, [](const Message&, Connection&) {});
}

std::vector<Message> ScriptedServer::Received(Command command) const {
    const std::lock_guard lock(m_mutex);
    std::vector<Message> matches;
    std::ranges::copy_if(m_received, std::back_inserter(matches),
                         [&](const Message& message) { return message.GetCommand() == command; });
    return matches;
}

Message ScriptedServer::Await(Command command, size_t count) const {
    if (!lab::Eventually([&] { return Received(command).size() >= count; })) {
        throw std::runtime_error("no request with command " + std::to_string(static_cast<int>(command)));
    }
    return Received(command)[count - 1];
}

void ScriptedServer::Serve(Connection& connection) {
    while (const std::optional<Packet> packet = connection.Receive()) {
        if (packet->type == kSessionRequest) {
            connection.Send({kPositiveResponse, {}});
            continue;
        }
        const Message request = {packet->body};
        Handler handler;
        {
            const std::lock_guard lock(m_mutex);
            m_received.push_back(request);
            handler = m_handlers[request.GetCommand()];
        }
        if (handler) {
            handler(request, connection);
        } else {
            connection.Send({0, UsualAnswer(request).raw});
        }
    }
}

Message ScriptedServer::UsualAnswer(const Message& request) {
    if (request.GetCommand() == Command::Negotiate) {
        return NegotiateReply(request, m_traits);
    }
    if (request.GetCommand() == Command::SessionSetupAndX) {
        return request.Answer(Words({smb::kNoAndXCommand, 0, 0}));
    }
    Message reply = request.Answer();
    if (request.GetCommand() == Command::TreeConnectAndX) {
        platform::StoreLittleEndian<uint16_t>(&reply.raw[24], ++m_lastTreeId);
    }
    return reply;
}

}  // namespace smbtest
