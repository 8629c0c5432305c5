// What the daemon does when the connection breaks: it connects, logs on and connects the shares again, and the
// requests that were not answered are then sent once more.
#include <algorithm>

#include "platform/ScopeExit.h"
#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/IoDaemon.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

using std::chrono::seconds;

constexpr seconds kLongSilence(5);
constexpr seconds kFailFastAfter(10);
constexpr seconds kShortestMachineSleep(1);
constexpr int kLongestPauseSeconds = 5;
constexpr int kSetupRetries = 4;

}  // namespace

void IoDaemon::StartReconnect() {
    if (!InReconnect()) {
        OpenReconnectWindow();
    }
    m_connectionLost = true;
    HoldRequestsForReconnect();
}

void IoDaemon::HoldRequestsForReconnect() {
    for (Request* request : m_requests) {
        Delivery& delivery = request->delivery;
        if (request->IsDaemonsOwn()) {
            if (m_connectionLost && delivery.state != DeliveryState::Notified) {
                smb_iod_notify(*request, kTimedOut);
            }
            continue;
        }
        delivery.interrupted = true;
        if (delivery.state == DeliveryState::Notified) {
            continue;
        }
        // The server has forgotten a transaction that was under way, so its later messages would mean nothing.
        if (delivery.primary != nullptr || delivery.notifications > 0) {
            smb_iod_notify(*request, kTimedOut);
        } else {
            delivery.state = DeliveryState::ToResend;
        }
    }
}

bool IoDaemon::HasWaitedTooLongForReconnect(const Request& request) const {
    return InReconnect() && request.GetShare() != nullptr && request.GetShare()->Has(kShareFailsFast) &&
           smbp_uptime() - m_reconnectStart >= kFailFastAfter;
}

Error IoDaemon::CheckAbort() {
    if (!InReconnect()) {
        return m_session.connectControl != nullptr && m_session.connectControl->stop ? kInterrupted : kOk;
    }
    if (smbp_uptime() - m_reconnectStart >= kLongSilence) {
        m_longSilence = true;
    }
    FailRequests(kTimedOut, [this](const Request& request) { return HasWaitedTooLongForReconnect(request); });
    return m_session.HasShareInUse() ? kOk : kInterrupted;
}

void IoDaemon::Reconnect() {
    if (m_session.Has(kObjectGone)) {
        DebugPrint("!ERROR! %s: The vc is going aways while we are in reconnect?\n", "smb_iod_reconnect");
        m_longSilence = false;
        DeclareDead();
        return;
    }
    Ref<Session> session(m_session);
    std::vector<Ref<Share>> shares;
    const platform::ScopeExit finish([&] {
        // The silence was this reconnect's; a session that it saved is as healthy as any other.
        m_reconnecting = false;
        m_longSilence = false;
        for (const auto& share : m_session.children) {
            share->flags &= ~kShareReconnecting;
            smbp_wakeup(share.get());
        }
        smb_vc_reconnect_rel(std::move(session), std::move(shares));
    });
    m_reconnecting = true;
    for (const auto& share : m_session.children) {
        share->flags |= kShareReconnecting;
    }

    OpenReconnectWindow();
    if (Reestablish() == kOk && ReconnectShares(shares) == kOk) {
        return;
    }
    // The network was probably not back yet after the machine woke up.
    if (MachineSlept() && m_state != State::Dead) {
        m_state = State::ReconnectAgain;
        m_connectionLost = true;
        m_session.transport->Disconnect();
    } else {
        DeclareDead();
    }
}

void IoDaemon::OpenReconnectWindow() {
    m_reconnectStart = smbp_uptime();
    m_suspendedAtReconnectStart = smbp_suspended_time();
}

bool IoDaemon::MachineSlept() const {
    return smbp_suspended_time() - m_suspendedAtReconnectStart >= kShortestMachineSleep;
}

Error IoDaemon::Reestablish() {
    for (int failures = 1; smbp_uptime() - m_reconnectStart < m_session.reconnectTimeout; ++failures) {
        m_state = State::Connecting;
        m_session.transport->Disconnect();
        m_connectionLost = false;
        if (const Error error = CheckAbort()) {
            return error;
        }
        if (m_session.transport->Connect(m_session.serverAddress) == kOk) {
            m_session.StartNewConnection();
            m_state = State::TransportConnected;
            const Error error = smb_smb_negotiate(m_session, OwnContext(), true);
            if (error != kNotConnected && error != kTimedOut) {
                return error != kOk ? error : LogOnAgain();
            }
        }
        if (const Error error = Pause(std::min(failures, kLongestPauseSeconds))) {
            return error;
        }
        if (MachineSlept()) {
            OpenReconnectWindow();
        }
    }
    return kTimedOut;
}

Error IoDaemon::LogOnAgain() {
    m_state = State::Negotiated;
    Error error = SetUpSession();
    for (int retry = 0; error == kWouldBlock && retry < kSetupRetries && Pause(1) == kOk; ++retry) {
        error = SetUpSession();
    }
    return error == kOk ? kOk : kAuthentication;
}

Error IoDaemon::Pause(int seconds) {
    for (int second = 0; second < seconds; ++second) {
        SleepOn(&m_reconnectStart, "smb_iod_reconnect", std::chrono::seconds(1));
        if (const Error error = CheckAbort()) {
            return error;
        }
    }
    return kOk;
}

// `held` keeps the shares alive while their requests block.
Error IoDaemon::ReconnectShares(std::vector<Ref<Share>>& held) {
    for (Share* share : m_session.Shares()) {
        // Its old id may soon be another share's, which a pending tree disconnect must not hit.
        share->treeId = kNoTreeId;
        if (!share->Has(kObjectGone)) {
            held.emplace_back(*share);
        }
    }
    const char* server = m_session.serverName.c_str();
    bool anyConnected = false;
    for (const Ref<Share>& share : held) {
        if (const Error error = smb_smb_treeconnect(*share, OwnContext())) {
            DebugPrint("!ERROR! %s: Reconnection failed to share %s on server %s error = %d\n", "smb_iod_reconnect",
                       share->name.c_str(), server, error);
        } else {
            DebugPrint("!ERROR! %s: Reconnected share %s with server %s\n", "smb_iod_reconnect", share->name.c_str(),
                       server);
            anyConnected = true;
        }
    }
    if (!anyConnected) {
        DebugPrint("%s: No mounted volumes in reconnect, closing connection to server %s\n", "smb_iod_reconnect",
                   server);
    }
    return anyConnected ? kOk : kNotConnected;
}

}  // namespace smb
