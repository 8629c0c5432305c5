// Connecting a share and disconnecting it.
#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/NtlmResponses.h"
#include "smbport/netsmb/Request.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

std::string_view ServiceName(ShareType type) {
    switch (type) {
        case ShareType::Disk:
            return "A:";
        case ShareType::Serial:
            return "COMM";
        case ShareType::Pipe:
            return "IPC";
        default:
            return "?????";
    }
}

Bytes SharePassword(const Session& session) {
    const std::string& password = session.credentials.password;
    if (session.Has(kUserLevelSecurity)) {
        return Bytes(1);
    }
    if (session.Has(kEncryptedPasswords)) {
        const auto respond = session.Has(kOptionNoLmResponse) ? NtlmResponse : LmResponse;
        return respond(session.server.challenge, password);
    }
    return {password.c_str(), password.c_str() + password.size() + 1};
}

// The transport reaches servers only over IPv4, for which the path always names the server.
Error PutPath(Request& request, const Session& session, const Share& share) {
    request.smb_put_dmem("\\\\");
    if (const Error error = request.smb_put_dmem(session.serverName)) {
        DebugPrint("!ERROR! %s: error %d from smb_put_dmem for srvname\n", "smb_smb_treeconnect", error);
        return error;
    }
    request.smb_put_dmem("\\");
    const Error error = request.smb_put_dstring(share.name);
    if (error != kOk) {
        DebugPrint("!ERROR! %s: error %d from smb_put_dstring for ss_name\n", "smb_smb_treeconnect", error);
    }
    return error;
}

}  // namespace

Error smb_smb_treeconnect(Share& share, Context context) {
    share.treeId = kNoTreeId;
    share.flags &= ~kShareConnected;
    const auto& session = static_cast<const Session&>(*share.parent);
    // A server must not get round that option by asking for the password here.
    if (!session.Has(kUserLevelSecurity) && session.Has(kOptionRequireNtlmV2)) {
        return kAuthentication;
    }
    const Bytes password = SharePassword(session);
    Request request(Command::TreeConnectAndX, share, context);
    request.StartAndXWords().Put16(0).Put16(password.size());
    ChainBuilder& bytes = request.StartBytes().mb_put_mem(password);
    if (const Error error = PutPath(request, session, share)) {
        return error;
    }
    bytes.mb_put_mem(platform::AsBytes(ServiceName(share.type))).Put8(0);
    if (const Error error = request.SendAndWait()) {
        return error;
    }
    share.treeId = request.Header().treeId;
    share.flags |= kShareConnected;
    return kOk;
}

Error smb_smb_treedisconnect(Share& share, Context context) {
    if (share.treeId == kNoTreeId) {
        return kOk;
    }
    Request request(Command::TreeDisconnect, share, context);
    request.StartWords();
    request.StartBytes();
    const Error error = request.SendAndWait();
    share.treeId = kNoTreeId;
    share.flags &= ~kShareConnected;
    return error;
}

}  // namespace smb
