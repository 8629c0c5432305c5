// A user of the SMB client's control device, as a file system or an RPC layer would be.
#pragma once

#include <stdexcept>

#include "smbport/netsmb/Device.h"
#include "smbport/support/SambaServer.h"

namespace smbtest {

using platform::Bytes;
using platform::ByteView;

constexpr char kWorkstation[] = "DESK7";
// The setup word of a transaction that writes a message to a pipe and reads its answer.
constexpr uint16_t kTransactNamedPipe = 0x26;

// Throws unless the step succeeded.
void Check(smb::Error error, const char* step);

// Keeps the client started. It must outlive every Client.
class StartedPort {
public:
    StartedPort();
    ~StartedPort();
    StartedPort(const StartedPort&) = delete;
    StartedPort& operator=(const StartedPort&) = delete;
};

// A port of 127.0.0.`host`.
struct Endpoint {
    uint8_t host = 1;
    uint16_t port = 445;

    smb::SocketAddress Address() const;
};

smb::NetBiosAddress AddressOf(std::string name, const smb::SocketAddress& host);

struct Account {
    std::string user = kUser;
    std::string password = kPassword;
    std::string domain = kDomain;
    uint32_t options = 0;
};

struct Reply {
    smb::RequestRecord record;
    Bytes words;
    Bytes bytes;
};

// The two blocks of a transaction, in either direction.
struct Blocks {
    Bytes parameters;
    Bytes data;
};

class Client {
public:
    // Opens a free minor.
    Client();
    ~Client() { smb::nsmb_close(m_device); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    smb::DeviceNumber Device() const { return m_device; }

    template <typename Record>
    smb::Error Control(smb::ControlCode code, Record& record) const {
        return smb::nsmb_ioctl(m_device, code, &record);
    }

    // For the requests whose argument is a number; throws on failure.
    uint32_t Ask(smb::ControlCode code) const;

    // Sends `negotiation`, with the addresses filled in, and leaves the answer there.
    smb::Error Negotiate(Endpoint server = {});
    smb::Error LogOn(const Account& account = {}) const;
    smb::Error ConnectTree(const std::string& share = kShare, smb::ShareType type = smb::ShareType::Any) const;
    // All three, as far as they succeed.
    smb::Error Connect(const std::string& share = kShare, Endpoint server = {}, const Account& account = {});

    smb::Error Request(uint8_t command, ByteView words, ByteView bytes, Reply& reply) const;
    // Without a name it is a Transaction2.
    smb::Error Transact(const std::string& name, const std::vector<uint16_t>& setup, const Blocks& request,
                        Blocks& reply, uint16_t room = 32768) const;
    // `data` has the size to ask for, and is cut to what came.
    smb::Error Read(uint16_t fileId, uint64_t offset, Bytes& data) const;
    smb::Error Write(uint16_t fileId, uint64_t offset, ByteView data) const;

    // These throw on failure. Open creates a file that is missing; on "IPC$" it opens a pipe, such as "\\srvsvc".
    uint16_t Open(const std::string& path) const;
    void Close(uint16_t fileId) const;
    // Writes to a pipe and reads its answer.
    Bytes TransactPipe(uint16_t fileId, ByteView message) const;

    smb::NegotiateRecord negotiation;

private:
    smb::DeviceNumber m_device = 0;
};

// Bytes that don't repeat in any short period.
Bytes Pattern(size_t size);

}  // namespace smbtest
