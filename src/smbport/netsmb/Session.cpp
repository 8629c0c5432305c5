/*
 * Resets what a session knows of its server connection, and takes sessions and shares down. A
 * session that goes away posts a disconnect to its I/O daemon, while a share sends the tree
 * disconnect itself. A reconnect hands its references to a separate thread, where dropping the
 * last one can start such a tear-down.
 */
#include "smbport/netsmb/Session.h"

#include <algorithm>

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/IoDaemon.h"
#include "smbport/netsmb/NetBiosTransport.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

uint32_t lastConnectionId = 0;

}  // namespace

Session::Session() {
    StartNewConnection();
}

Session::~Session() {
    if (daemon) {
        daemon->smb_iod_stop();
    }
}

void Session::OnGone() {
    daemon->smb_iod_post(IoDaemon::EventKind::Disconnect);
}

// The multiplex and signing counters run on. Reset() just clears the key, so tickets are unsigned
// until the next Start().
void Session::StartNewConnection() {
    connectionId = ++lastConnectionId;
    flags2 = kInitialFlags2;
    userId = kNoUserId;
    signing.Reset();
}

bool Session::HasShareInUse() const {
    return std::ranges::any_of(children, [](const auto& share) { return !share->Has(kObjectGone); });
}

std::vector<Share*> Session::Shares() const {
    std::vector<Share*> shares;
    for (const auto& child : children) {
        shares.push_back(static_cast<Share*>(child.get()));
    }
    return shares;
}

void Share::OnGone() {
    smb_smb_treedisconnect(*this, {});
}

// Wraps from 65535 to 0.
uint16_t smb_vc_takemid(Session& session) {
    return session.nextMultiplexId++;
}

void smb_vc_reconnect_rel(Ref<Session> session, std::vector<Ref<Share>> shares) {
    // The new thread cannot run before this one blocks, so its copies of the references are the last ones.
    const auto release = [session = std::move(session), shares = std::move(shares)] {};
    ThreadHandle thread;
    // The thread's body is empty: destroying its captures drops the references. A failed start
    // leaves them in this function's copy, so it tries again every second.
    while (true) {
        const ThreadResult result = smbp_kernel_thread_start(release, &thread);
        if (result == ThreadResult::Success) {
            break;
        }
        DebugPrint("!ERROR! %s: Starting the reconnect vc release thread failed! %d\n", "smb_vc_reconnect_rel",
                   static_cast<int>(result));
        SleepOn(&thread, "smb_vc_reconnect_rel", std::chrono::seconds(1));
    }
    smbp_thread_deallocate(std::move(thread));
}

}  // namespace smb
