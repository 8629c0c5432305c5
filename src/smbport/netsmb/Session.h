// A session, which is one connection to a server under one identity, and the shares connected through it.
#pragma once

#include <vector>

#include "smbport/netsmb/ConnectionObject.h"
#include "smbport/netsmb/ControlRecords.h"
#include "smbport/netsmb/NtlmMessages.h"
#include "smbport/netsmb/Replies.h"
#include "smbport/netsmb/Signing.h"

namespace smb {

class IoDaemon;
class NetBiosTransport;
struct Share;

// Says who makes a request. Callers of the control device use the default; an I/O daemon names itself.
struct Context {
    const IoDaemon* daemon = nullptr;
};

// What a device that is negotiating lets its session see.
struct ConnectControl {
    bool stop = false;
    bool tryPort139 = false;
};

// The most bytes in one read, one write and one message.
struct TransferLimits {
    size_t receive = 0;
    size_t write = 0;
    size_t transmit = 0;
};

constexpr uint16_t kInitialFlags2 = kFlags2Unicode | kFlags2ExtendedSecurity | kFlags2LongNames;

struct Session final : ConnectionObject {
    Session();
    // Stops the I/O daemon.
    ~Session() override;
    void OnGone() override;

    // Forgets what belonged to the last connection.
    void StartNewConnection();
    bool IsUnicode() const { return (flags2 & kFlags2Unicode) != 0; }
    bool IsSigning() const { return (flags2 & kFlags2Signatures) != 0; }
    // A share that is being torn down is not in use.
    bool HasShareInUse() const;
    // Valid only until the caller blocks.
    std::vector<Share*> Shares() const;

    Bytes serverAddress;
    Bytes localAddress;
    std::string serverName;
    std::string localName;
    uint32_t owner = 0;
    Duration reconnectTimeout = {};
    Duration defaultTimeout = std::chrono::seconds(30);
    Credentials credentials;

    ServerParameters server;
    TransferLimits limits;
    std::optional<ServerTexts> serverTexts;
    std::string serverPrincipal;
    bool hasNegotiateBlob = false;

    uint32_t connectionId = 0;
    uint8_t headerFlags = 0;
    uint16_t flags2 = kInitialFlags2;
    uint16_t userId = kNoUserId;
    uint16_t nextMultiplexId = 0;
    SessionSigning signing;

    bool cancelled = false;
    const ConnectControl* connectControl = nullptr;
    // Used only by the daemon's thread.
    std::unique_ptr<NetBiosTransport> transport;
    std::unique_ptr<IoDaemon> daemon;
};

constexpr uint32_t kShareReconnecting = 0x2;
constexpr uint32_t kShareConnected = 0x4;
// Its requests fail when a reconnect takes long, in place of waiting for its end.
constexpr uint32_t kShareFailsFast = 0x40;

struct Share final : ConnectionObject {
    void OnGone() override;

    std::string name;
    ShareType type = ShareType::Any;
    uint16_t treeId = kNoTreeId;
};

uint16_t smb_vc_takemid(Session& session);

// Releases what a reconnect held on another thread, because a tear-down needs the daemon's help.
void smb_vc_reconnect_rel(Ref<Session> session, std::vector<Ref<Share>> shares);

}  // namespace smb
