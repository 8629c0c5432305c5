/*
 * Runs the thread that does the connection work for one session. Other threads queue an event and
 * sleep; each pass of the loop answers the events, sends and receives, and then reconnects or
 * gives up if it must. Connect takes the state from NotConnected to Negotiated, and SetUpSession
 * from there to SessionUp, so connecting has to come first. An error while connecting ends in
 * Dead, where both refuse with kNotConnected.
 */
#include "smbport/netsmb/IoDaemon.h"

#include "platform/ScopeExit.h"
#include "smbport/netsmb/Commands.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr std::chrono::seconds kIdleSleep(2);

}  // namespace

Error smb_iod_create(Session& session) {
    auto daemon = std::make_unique<IoDaemon>(session);
    if (const Error error = daemon->Start()) {
        return error;
    }
    session.daemon = std::move(daemon);
    return kOk;
}

IoDaemon::IoDaemon(Session& session) : m_session(session), m_lastSend(smbp_uptime()) {}

Error IoDaemon::Start() {
    const ThreadResult result = smbp_kernel_thread_start([this] { Run(); }, &m_thread);
    if (result != ThreadResult::Success) {
        DebugPrint("!ERROR! %s: can't start smbiod result = %d\n", "smb_iod_create", static_cast<int>(result));
        return kNoMemory;
    }
    return kOk;
}

// The thread finishes the pass it is in and releases the transport itself before it ends.
void IoDaemon::smb_iod_stop() {
    m_exit = true;
    Wake();
    smbp_kernel_thread_wait(std::move(m_thread));
}

Error IoDaemon::smb_iod_post(EventKind kind) {
    Event event = {kind, std::nullopt};
    // The queue holds a pointer into this stack frame, so the function may not return before the
    // result is set. Called on the daemon's own thread it would wait forever, as no other thread
    // answers events.
    m_events.push_back(&event);
    Wake();
    while (!event.result) {
        SleepOn(&event, "iod-ev");
    }
    return *event.result;
}

void IoDaemon::Cancel() {
    m_session.cancelled = true;
    FailRequests(kCancelled);
}

void IoDaemon::Run() {
    while (!m_exit) {
        // Cleared before the pass, so that a Wake during it skips the sleep below; clearing it
        // afterwards would lose that wake and could delay the work by two seconds.
        m_workPending = false;
        try {
            RunPass();
        } catch (const std::bad_alloc&) {
            DeclareDead();
        }
        if (!m_workPending) {
            SleepOn(&m_workPending, "iod thread idle", kIdleSleep);
        }
    }
    ReleaseTransport();
}

void IoDaemon::RunPass() {
    while (!m_events.empty()) {
        Event& event = *m_events.front();
        // Taken off before it is handled, because handling can run further passes, which would
        // pick up the same event again.
        m_events.pop_front();
        // Runs even when Handle throws: the result is then still empty and becomes kNoMemory, and
        // the waiter in smb_iod_post is not left asleep.
        const platform::ScopeExit answer([&] {
            event.result = event.result.value_or(kNoMemory);
            smbp_wakeup(&event);
        });
        event.result = Handle(event.kind);
    }
    SendPass();
    ReceivePass();
    if (m_connectionLost) {
        Reconnect();
        // Makes Run start another pass at once instead of sleeping.
        m_workPending = true;
    } else if (m_longSilence && m_state != State::Dead && !m_session.HasShareInUse()) {
        // A long silence ends the session only while none of its shares is in use.
        DeclareDead();
    }
}

void IoDaemon::Wake() {
    m_workPending = true;
    smbp_wakeup(&m_workPending);
}

Error IoDaemon::Handle(EventKind kind) {
    switch (kind) {
        case EventKind::Disconnect:
            Disconnect();
            return kOk;
        case EventKind::Connect:
            return Connect();
        case EventKind::SessionSetup:
            return SetUpSession();
        case EventKind::GiveUp:
            DeclareDead();
            return kOk;
    }
    return kInvalid;
}

Error IoDaemon::Connect() {
    if (m_state == State::SessionUp) {
        DebugPrint("!ERROR! %s: smb_iod_negotiate called when connected\n", "smb_iod_negotiate");
        return kIsConnected;
    }
    if (m_state == State::Dead) {
        return kNotConnected;
    }
    if (m_state != State::NotConnected) {
        DebugPrint("!ERROR! %s: smb_iod_negotiate is invalid now, state=%d\n", "smb_iod_negotiate",
                   static_cast<int>(m_state));
        return kInvalid;
    }
    if (const Error error = ConnectAndNegotiate()) {
        DeclareDead();
        return error;
    }
    m_state = State::Negotiated;
    FailRequests(kNotConnected);
    return kOk;
}

Error IoDaemon::ConnectAndNegotiate() {
    m_state = State::Connecting;
    m_session.transport = std::make_unique<NetBiosTransport>(static_cast<TransportOwner&>(*this));
    if (!m_session.localAddress.empty()) {
        if (const Error error = m_session.transport->Bind(m_session.localAddress)) {
            return error;
        }
    }
    if (const Error error = m_session.transport->Connect(m_session.serverAddress)) {
        return error;
    }
    m_state = State::TransportConnected;
    return smb_smb_negotiate(m_session, OwnContext(), false);
}

Error IoDaemon::SetUpSession() {
    if (m_state == State::SessionUp) {
        DebugPrint("!ERROR! %s: smb_iod_ssnsetup called when connected\n", "smb_iod_ssnsetup");
        return kIsConnected;
    }
    if (m_state == State::Dead) {
        return kNotConnected;
    }
    if (m_state != State::Negotiated) {
        DebugPrint("!ERROR! %s: smb_iod_ssnsetup is invalid now, state=%d\n", "smb_iod_ssnsetup",
                   static_cast<int>(m_state));
        return kInvalid;
    }
    m_state = State::SettingUp;
    const Error error = smb_smb_ssnsetup(m_session, OwnContext());
    // The passes that ran meanwhile may have given the session up.
    if (m_state == State::Dead) {
        return error != kOk ? error : kNotConnected;
    }
    // A failed logon falls back to Negotiated, so another SessionSetup event can try again on the
    // same connection.
    m_state = error == kOk ? State::SessionUp : State::Negotiated;
    // During a reconnect the outstanding requests are spared here.
    if (error == kOk && !m_reconnecting) {
        FailRequests(kNotConnected);
    }
    return error;
}

void IoDaemon::Disconnect() {
    if (m_state == State::SessionUp) {
        m_state = State::TransportConnected;
        // Logging off needs the transport, so it comes before ReleaseTransport.
        smb_smb_ssnclose(m_session, OwnContext());
    }
    m_session.userId = kNoUserId;
    m_state = State::NotConnected;
    ReleaseTransport();
}

void IoDaemon::DeclareDead() {
    m_state = State::Dead;
    ReleaseTransport();
    FailRequests(kNotConnected);
}

void IoDaemon::ReleaseTransport() {
    // If this stayed set, the next RunPass would try to reconnect a connection that was given up
    // on purpose.
    m_connectionLost = false;
    m_session.transport.reset();
}

bool IoDaemon::AllowsPort139Fallback() const {
    return m_session.connectControl != nullptr && m_session.connectControl->tryPort139;
}

}  // namespace smb
