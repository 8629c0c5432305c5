/*
 * Keeps the tree of connection objects, with one manager at the root, sessions below it and shares
 * below them, and decides when an existing one can serve a new caller. A caller negotiates first,
 * which finds a session that is logged on or makes and connects a new one, then logs on, then
 * connects shares. smb_sm_start() has to come before these, because searching and linking
 * dereference the manager. Callers get counted references, and a failed step drops the one it had
 * made.
 */
#include "smbport/netsmb/SessionManager.h"

#include "platform/ScopeExit.h"
#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/IoDaemon.h"
#include "smbport/netsmb/NtlmResponses.h"
#include "smbport/platform/Debug.h"
#include "smbport/platform/Undestroyed.h"

namespace smb {
namespace {

constexpr uint32_t kIdentityOptions = kOptionKerberos | kOptionGuest | kOptionAnonymous;

Undestroyed<std::unique_ptr<ConnectionObject>> manager;

// The list stays locked as long as the returned guard lives, so the caller has to keep it in a
// variable.
auto smb_sm_lockvclist() {
    if (smb_co_lockobj(**manager) != kOk) {
        DebugPrint("smb_sm_lockvclist: lock failed");
    }
    return platform::ScopeExit([] { smb_co_unlock(**manager); });
}

bool Fits(const Session& session, const SessionKey& key) {
    if (!session.Has(kAuthenticated) || session.Has(kOptionNeverReuse | kObjectGone) || session.owner != key.owner ||
        !std::ranges::equal(session.serverAddress, key.serverAddress)) {
        return false;
    }
    // It stays in the list until its last user closes, and must not lock newcomers out of the server meanwhile.
    if (session.daemon->IsFinished()) {
        return false;
    }
    // The first of these options that the key asks for decides alone, and the user name is then
    // not compared. A key with kOptionGuest and the name "bob" fits a guest session of the same
    // owner and address under another name. With both options set, Kerberos decides.
    for (const uint32_t option : {kOptionKerberos, kOptionGuest}) {
        if ((key.options & option) != 0) {
            return session.Has(option);
        }
    }
    return key.userName.empty() || key.userName == session.credentials.userName;
}

// Gives the new object to its parent, and the caller's first reference to a Ref.
template <typename T>
Ref<T> Link(ConnectionObject& parent, std::unique_ptr<T> object, Level level) {
    // Taken before the move below, which leaves the pointer empty.
    T& linked = *object;
    smb_co_init(linked, level);
    AddChild(parent, std::move(object));
    // The Ref has to exist before smb_co_put() gives up the first reference; otherwise the count
    // could reach zero in between.
    Ref<T> reference(linked);
    smb_co_put(linked);
    return reference;
}

Error smb_vc_make(const NegotiateRecord& record, Bytes serverAddress, Ref<Session>& made) {
    auto session = std::make_unique<Session>();
    session->flags = record.options & kOptionMask;
    session->serverAddress = std::move(serverAddress);
    session->localAddress = smbp_copy_address(record.localAddress.Memory(record.localAddressLength));
    session->serverName = FieldText(record.serverName);
    session->localName = FieldText(record.localName);
    session->owner = record.owner;
    session->reconnectTimeout = std::chrono::seconds(record.reconnectSeconds);
    // Created before the session is linked: a failure then destroys an object that nobody else has
    // seen, and sessions found in the list have the daemon that Fits() dereferences.
    if (const Error error = smb_iod_create(*session)) {
        return error;
    }
    const auto listLock = smb_sm_lockvclist();
    made = Link(**manager, std::move(session), Level::Session);
    return kOk;
}

// The caller holds the session's lock, because this adds to its children.
Ref<Share> smb_share_make(Session& session, std::string_view name, ShareType type) {
    auto share = std::make_unique<Share>();
    share->name = name;
    share->type = type;
    return Link(session, std::move(share), Level::Share);
}

Error LockSession(Session& session, const char* caller) {
    const Error error = smb_co_lockobj(session);
    if (error != kOk) {
        DebugPrint("!ERROR! %s: The virtual circtuit was not found: error = %d\n", caller, error);
    }
    return error;
}

Credentials ReadCredentials(const SessionSetupRecord& record) {
    Credentials credentials;
    credentials.userName = FieldText(record.userName, kMaxNameLength);
    credentials.upperCaseUserName = FieldText(record.upperCaseUserName, kMaxNameLength);
    // A record without an upper-case name gets one derived from the user name.
    if (credentials.upperCaseUserName.empty()) {
        credentials.upperCaseUserName = AsciiUpperCase(credentials.userName);
    }
    credentials.password = FieldText(record.password, kMaxNameLength);
    credentials.domain = FieldText(record.domain);
    credentials.clientPrincipal = FieldText(record.clientPrincipal);
    return credentials;
}

Share* FindConnectedShare(const Session& session, std::string_view name) {
    for (Share* share : session.Shares()) {
        // The name must match exactly; the type is not compared. A share whose tree connect has
        // not yet given it an ID is passed over, so a second request for that name meanwhile makes
        // another share.
        if (share->name == name && share->treeId != kNoTreeId && !share->Has(kObjectGone)) {
            return share;
        }
    }
    return nullptr;
}

}  // namespace

void smb_sm_start() {
    if (!*manager) {
        *manager = std::make_unique<ConnectionObject>();
        smb_co_init(**manager, Level::Manager);
        // smb_co_init() leaves the object locked.
        smb_co_unlock(**manager);
    }
}

Error smb_sm_done() {
    // One use is the manager's own and the rest count as connections: a count of 3 is reported as
    // 2 connections.
    if (*manager && (*manager)->useCount > 1) {
        DebugPrint("!ERROR! %s: %d connections still active\n", "smb_sm_done", (*manager)->useCount - 1);
        return kBusy;
    }
    manager->reset();
    return kOk;
}

// The candidates need no locking: a session changes its identity only before it is marked as logged on.
Error smb_sm_findvc(const SessionKey& key, Ref<Session>& found) {
    const auto listLock = smb_sm_lockvclist();
    for (const auto& child : (*manager)->children) {
        if (auto& session = static_cast<Session&>(*child); Fits(session, key)) {
            found = Ref(session);
            return kOk;
        }
    }
    return kNoEntry;
}

Error smb_sm_negotiate_vc(NegotiateRecord& record, const ConnectControl& control, Ref<Session>& session) {
    // The record is both input and output, so a flag left from an earlier call must not survive.
    record.flags &= ~kNegotiateReused;
    if (record.serverAddressLength > kMaxCopyIn || record.localAddressLength > kMaxCopyIn) {
        return kNoMemory;
    }
    Bytes serverAddress = smbp_copy_address(record.serverAddress.Memory(record.serverAddressLength));
    // The key only views serverAddress, which is moved into the new session below. It must not be
    // used after the search.
    const SessionKey key = {serverAddress, record.owner, FieldText(record.userName, kMaxNameLength), record.options};
    if ((record.options & kOptionNeverReuse) == 0 && smb_sm_findvc(key, session) == kOk) {
        record.flags |= kNegotiateReused;
        return kOk;
    }

    Ref<Session> made;
    if (const Error error = smb_vc_make(record, std::move(serverAddress), made)) {
        return error;
    }
    // The control belongs to the caller, so the session points to it just for the length of the
    // Connect event and lets go of it on failure too.
    made->connectControl = &control;
    const Error error = made->daemon->smb_iod_post(IoDaemon::EventKind::Connect);
    made->connectControl = nullptr;
    if (error == kOk) {
        session = std::move(made);
    }
    return error;
}

Error smb_sm_ssnsetup(const SessionSetupRecord& record, Session& session) {
    if (const Error error = LockSession(session, "smb_sm_ssnsetup")) {
        return error;
    }
    const platform::ScopeExit unlock([&] { smb_co_unlock(session); });
    // A reused session arrives here logged on. It keeps its identity and the record is ignored.
    if (session.Has(kAuthenticated)) {
        return kOk;
    }
    // Only the option bits come from the record; state bits such as kAuthenticated live in the
    // same word and must be kept.
    session.flags = (session.flags & ~kOptionMask) | (record.options & kOptionMask);
    session.credentials = ReadCredentials(record);
    // An empty field leaves the principal that the session already has.
    if (const std::string_view principal = FieldText(record.serverPrincipal); !principal.empty()) {
        session.serverPrincipal = principal;
    }
    if (const Error error = session.daemon->smb_iod_post(IoDaemon::EventKind::SessionSetup)) {
        // Takes back the identity, so that a later attempt does not inherit it. The other options
        // and the server principal stay as set above.
        session.flags &= ~kIdentityOptions;
        session.credentials = {};
        return error;
    }
    // Set last: smb_sm_findvc() reads the identity without the session's lock, and this flag is
    // what lets it consider the session.
    session.flags |= kAuthenticated;
    return kOk;
}

Error smb_sm_tcon(Session& session, const ShareRecord& record, Ref<Share>& share) {
    if (const Error error = LockSession(session, "smb_sm_tcon")) {
        return error;
    }
    const std::string_view name = FieldText(record.name, kMaxShareNameLength);
    Ref<Share> made;
    {
        // The lock covers the search and the linking and is released before the tree connect.
        // Until that succeeds the new share is among the children without a tree ID, where
        // FindConnectedShare() skips it.
        const platform::ScopeExit unlock([&] { smb_co_unlock(session); });
        if (Share* connected = FindConnectedShare(session, name)) {
            share = Ref(*connected);
            return kOk;
        }
        made = smb_share_make(session, name, record.type);
    }
    if (const Error error = smb_smb_treeconnect(*made, {})) {
        return error;
    }
    share = std::move(made);
    return kOk;
}

}  // namespace smb
