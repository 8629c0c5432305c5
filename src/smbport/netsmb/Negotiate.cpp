// The commands that open a connection and keep it alive.
#include <algorithm>

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/Logon.h"
#include "smbport/netsmb/NetBiosTransport.h"
#include "smbport/netsmb/Request.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr std::string_view kDialects[] = {"NT LM 0.12"};
constexpr uint8_t kDialectFormat = 0x02;

constexpr size_t kSmallestNtBuffer = 4096;
constexpr size_t kTransportReserve = 1024;
constexpr size_t kLargeTransfer = 61440;
constexpr size_t kLargeUnixTransfer = 129024;

// The bytes of a message besides the data.
constexpr size_t kReadAndXOverhead = 62;
constexpr size_t kWriteAndXOverhead = 64;
constexpr size_t kPlainOverhead = 48;

uint32_t lastEchoNumber = 0;

void AdoptServerTraits(Session& session) {
    const ServerParameters& server = session.server;
    session.flags |= server.securityMode;
    if (session.Has(kSignaturesRequired)) {
        session.flags2 |= kFlags2Signatures;
    }
    if (!server.Has(kCapUnix) && server.Has(kCapNtCommands) && server.Has(kCapLargeRead) &&
        !server.Has(kCapLargeWrite)) {
        session.flags |= kServerNt4;
    }
    if (!server.Has(kCapNtStatus)) {
        session.flags2 &= ~kFlags2NtStatus;
    }
    if (!server.Has(kCapExtendedSecurity)) {
        session.flags2 &= ~kFlags2ExtendedSecurity;
    }
    if (server.maxBuffer < kSmallestNtBuffer && !server.Has(kCapNtCommands)) {
        session.flags |= kServerWindows95;
    }
}

size_t LargestTransfer(const ServerParameters& server, uint32_t largeCapability, size_t andXOverhead) {
    if (server.Has(largeCapability)) {
        return server.Has(kCapUnix) && server.maxBuffer > kLargeTransfer ? kLargeUnixTransfer : kLargeTransfer;
    }
    return server.maxBuffer - (server.Has(kCapLargeFiles) ? andXOverhead : kPlainOverhead);
}

Error SetLimits(Session& session) {
    const ServerParameters& server = session.server;
    if (server.maxBuffer <= kWriteAndXOverhead) {
        return kBadMessage;
    }
    const size_t read = LargestTransfer(server, kCapLargeRead, kReadAndXOverhead);
    const size_t write = session.IsSigning() && !server.Has(kCapUnix)
                             ? server.maxBuffer - kWriteAndXOverhead
                             : LargestTransfer(server, kCapLargeWrite, kWriteAndXOverhead);
    const NetBiosTransport& transport = *session.transport;
    session.limits.receive = std::min(transport.ReceiveBufferSize() - kTransportReserve, read);
    session.limits.write = std::min(transport.SendBufferSize() - kTransportReserve, write);
    session.limits.transmit = std::min<size_t>(server.maxBuffer, transport.SendBufferSize());
    return session.limits.receive > 0 && session.limits.write > 0 ? kOk : kBadMessage;
}

// Requests that wait to be sent again are already encoded.
Error CheckSameEncoding(uint32_t before, uint32_t now) {
    if (before != now) {
        DebugPrint("%s: Reconnecting with different sv_caps %x != %x\n", "smb_smb_negotiate", before, now);
    }
    if (((before ^ now) & kCapUnicode) != 0) {
        DebugPrint("!ERROR! %s: Server changed encoding on us during reconnect: abort reconnect\n",
                   "smb_smb_negotiate");
        return kNotSupported;
    }
    return kOk;
}

}  // namespace

Error smb_smb_nomux(const Session& session, Context context, const char* command) {
    if (context.daemon == session.daemon.get()) {
        return kOk;
    }
    DebugPrint("!ERROR! %s: wrong function called(%s)\n", "smb_smb_nomux", command);
    return kInvalid;
}

Error smb_smb_negotiate(Session& session, Context context, bool reconnecting) {
    if (const Error error = smb_smb_nomux(session, context, "smb_smb_negotiate")) {
        return error;
    }
    session.flags2 |= kFlags2NtStatus;
    session.headerFlags = kFlagsCaseless;
    const uint32_t oldCapabilities = session.server.capabilities;

    Request request(Command::Negotiate, session, context);
    request.StartWords();
    ChainBuilder& bytes = request.StartBytes();
    for (const std::string_view dialect : kDialects) {
        bytes.Put8(kDialectFormat).mb_put_mem(platform::AsBytes(dialect)).Put8(0);
    }
    if (const Error error = request.SendAndWait()) {
        return error;
    }
    Bytes blob;
    if (const Error error = ParseNegotiateReply(request.Reply(), session.server, blob)) {
        return error;
    }
    AdoptServerTraits(session);
    if ((session.flags2 & kFlags2ExtendedSecurity) != 0) {
        if (const Error error = ProcessNegotiateBlob(session, blob)) {
            return error;
        }
    }
    if (const Error error = SetLimits(session)) {
        return error;
    }
    if (!session.server.Has(kCapUnicode)) {
        session.flags2 &= ~kFlags2Unicode;
    }
    return reconnecting ? CheckSameEncoding(oldCapabilities, session.server.capabilities) : kOk;
}

Error smb_smb_echoreq(Session& session, Context context, Duration timeout) {
    Request request(Command::Echo, session, context);
    request.StartWords().Put16(1);  // one reply
    request.StartBytes().Put32(++lastEchoNumber);
    return request.SendAndWait(timeout);
}

}  // namespace smb
