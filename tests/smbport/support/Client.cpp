#include "smbport/support/Client.h"

#include <algorithm>
#include <random>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/Protocol.h"
#include "smbport/netsmb/SmbPort.h"
#include "smbport/platform/Platform.h"

namespace smbtest {

using namespace smb;

namespace {

constexpr uint8_t kCloseCommand = 0x04;
constexpr uint8_t kNtCreateCommand = 0xA2;

}  // namespace

NetBiosAddress AddressOf(std::string name, const SocketAddress& host) {
    NetBiosAddress address;
    address.host = host;
    name.resize(16, ' ');
    auto* out = address.name.data();
    *out++ = 32;
    for (const char character : name) {
        *out++ = 'A' + character / 16;
        *out++ = 'A' + character % 16;
    }
    return address;
}

void Check(Error error, const char* step) {
    if (error != kOk) {
        throw std::runtime_error(std::string(step) + " failed with error " + std::to_string(error));
    }
}

StartedPort::StartedPort() {
    lab::RequireLab();
    Check(static_cast<Error>(smbport_init()), "start");
}

StartedPort::~StartedPort() {
    smbport_cleanup();
}

SocketAddress Endpoint::Address() const {
    SocketAddress address;
    platform::StoreBigEndian(address.port.data(), port);
    address.address = {127, 0, 0, host};
    return address;
}

Client::Client() {
    Error error = kBusy;
    for (unsigned minor = 0; error == kBusy; ++minor) {
        m_device = MakeDeviceNumber(minor);
        error = nsmb_open(m_device);
    }
    Check(error, "open");
    negotiation.reconnectSeconds = 600;
    smbp_strlcpy(negotiation.serverName, kServerName);
    smbp_strlcpy(negotiation.localName, kWorkstation);
}

uint32_t Client::Ask(ControlCode code) const {
    uint16_t narrow = 0;
    uint32_t wide = 0;
    Check(RecordSize(code) == sizeof(wide) ? Control(code, wide) : Control(code, narrow), "control request");
    return wide | narrow;
}

Error Client::Negotiate(Endpoint server) {
    const NetBiosAddress remote = AddressOf(kServerName, server.Address());
    const NetBiosAddress local = AddressOf(kWorkstation, {});
    negotiation.serverAddress = CallerAddress(&remote);
    negotiation.serverAddressLength = sizeof(remote);
    negotiation.localAddress = CallerAddress(&local);
    negotiation.localAddressLength = sizeof(local);
    return Control(ControlCode::Negotiate, negotiation);
}

Error Client::LogOn(const Account& account) const {
    SessionSetupRecord record;
    record.options = account.options;
    smbp_strlcpy(record.userName, account.user);
    smbp_strlcpy(record.password, account.password);
    smbp_strlcpy(record.domain, account.domain);
    return Control(ControlCode::SessionSetup, record);
}

Error Client::ConnectTree(const std::string& share, ShareType type) const {
    ShareRecord record;
    record.type = type;
    smbp_strlcpy(record.name, share);
    return Control(ControlCode::TreeConnect, record);
}

Error Client::Connect(const std::string& share, Endpoint server, const Account& account) {
    Error error = Negotiate(server);
    if (error == kOk) {
        error = LogOn(account);
    }
    return error != kOk ? error : ConnectTree(share);
}

Error Client::Request(uint8_t command, ByteView words, ByteView bytes, Reply& reply) const {
    Bytes room(4096);
    RequestRecord& record = reply.record = {};
    record.command = command;
    record.wordCount = words.size() / 2;
    record.words = CallerAddress(words.data());
    record.byteCount = bytes.size();
    record.bytes = CallerAddress(bytes.data());
    record.replySize = room.size();
    record.reply = CallerAddress(room.data());
    const Error error = Control(ControlCode::Request, record);
    if (error == kOk || error == kTooBig) {
        const auto wordsEnd = room.begin() + 2 * record.replyWordCount;
        reply.words.assign(room.begin(), wordsEnd);
        reply.bytes.assign(wordsEnd, wordsEnd + record.replyByteCount);
    }
    return error;
}

Error Client::Transact(const std::string& name, const std::vector<uint16_t>& setup, const Blocks& request,
                       Blocks& reply, uint16_t room) const {
    reply = {Bytes(1024), Bytes(room)};
    TransactionRecord record;
    record.nameLength = name.size();
    record.name = CallerAddress(name.data());
    record.setupCount = setup.size();
    record.setup = CallerAddress(setup.data());
    record.parameterCount = request.parameters.size();
    record.parameters = CallerAddress(request.parameters.data());
    record.dataCount = request.data.size();
    record.data = CallerAddress(request.data.data());
    record.replyParameterCount = reply.parameters.size();
    record.replyParameters = CallerAddress(reply.parameters.data());
    record.replyDataCount = reply.data.size();
    record.replyData = CallerAddress(reply.data.data());
    const Error error = Control(ControlCode::Transaction, record);
    reply.parameters.resize(record.replyParameterCount);
    reply.data.resize(record.replyDataCount);
    return error;
}

Error Client::Read(uint16_t fileId, uint64_t offset, Bytes& data) const {
    ReadWriteRecord record = {kRecordVersion, static_cast<uint32_t>(data.size()), offset, fileId,
                              CallerAddress(data.data())};
    const Error error = Control(ControlCode::Read, record);
    data.resize(record.count);
    return error;
}

Error Client::Write(uint16_t fileId, uint64_t offset, ByteView data) const {
    ReadWriteRecord record = {kRecordVersion, static_cast<uint32_t>(data.size()), offset, fileId,
                              CallerAddress(data.data())};
    return Control(ControlCode::Write, record);
}

uint16_t Client::Open(const std::string& path) const {
    constexpr uint32_t kReadWriteAccess = 0x2019F;
    constexpr uint32_t kShareAll = 7;
    constexpr uint32_t kOpenOrCreate = 3;
    constexpr uint32_t kImpersonate = 2;
    constexpr size_t kFileIdAt = 5;

    const bool unicode = (Ask(ControlCode::GetFlags2) & kFlags2Unicode) != 0;
    const Bytes name = unicode ? utf8_to_utf16z(path, 0) : Bytes(path.c_str(), path.c_str() + path.size() + 1);
    ChainBuilder words;
    words.Put8(kNoAndXCommand).PutZeros(4).Put16(name.size()).PutZeros(8).Put32(kReadWriteAccess).PutZeros(12);
    words.Put32(kShareAll).Put32(kOpenOrCreate).Put32(0).Put32(kImpersonate).Put8(0);
    ChainBuilder bytes;
    bytes.PutZeros(unicode ? 1 : 0).mb_put_mem(name);
    Reply reply;
    Check(Request(kNtCreateCommand, Flatten(&words.Message()), Flatten(&bytes.Message()), reply), "open");
    return platform::LoadLittleEndian<uint16_t>(&reply.words.at(kFileIdAt));
}

void Client::Close(uint16_t fileId) const {
    Reply reply;
    Check(Request(kCloseCommand, Flatten(&ChainBuilder().Put16(fileId).Put32(0).Message()), {}, reply), "close");
}

Bytes Client::TransactPipe(uint16_t fileId, ByteView message) const {
    Blocks reply;
    Check(Transact("\\PIPE\\", {kTransactNamedPipe, fileId}, {{}, Bytes(message.begin(), message.end())}, reply),
          "pipe transaction");
    return reply.data;
}

Bytes Pattern(size_t size) {
    Bytes bytes(size);
    std::ranges::generate(bytes, [random = std::minstd_rand(size)]() mutable { return random() >> 8 & 0xFF; });
    return bytes;
}

}  // namespace smbtest
