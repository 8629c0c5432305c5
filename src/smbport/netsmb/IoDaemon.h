// The thread behind each session. It owns the transport: it connects and logs on, sends the queued requests, matches
// replies to them, times them out, and reconnects when the connection breaks. Its state is guarded by the platform
// lock.
#pragma once

#include <deque>

#include "smbport/netsmb/NetBiosTransport.h"
#include "smbport/netsmb/Request.h"
#include "smbport/platform/KernelThread.h"

namespace smb {

// Gives the session its daemon. kNoMemory when the thread cannot start.
Error smb_iod_create(Session& session);

class IoDaemon final : private TransportOwner {
public:
    enum class EventKind { Disconnect, Connect, SessionSetup, GiveUp };

    explicit IoDaemon(Session& session);

    Error Start();
    void smb_iod_stop();

    // Has the daemon do that, and waits for the result.
    Error smb_iod_post(EventKind kind);

    Error smb_iod_rq_enqueue(Request& request);
    // Waits for the next reply or a failure. Only a request that takes several replies stays queued.
    Error smb_iod_waitrq(Request& request);
    void smb_iod_unqueue(Request& request);

    // Ends every outstanding request, and refuses all later ones, with kCancelled.
    void Cancel();

    // No request will succeed on the session again.
    bool IsFinished() const { return m_state == State::Dead || m_session.cancelled; }

private:
    enum class State {
        NotConnected = 0,
        Connecting = 1,
        TransportConnected = 2,
        Negotiated = 3,
        SettingUp = 4,
        SessionUp = 5,
        Dead = 6,
        ReconnectAgain = 7,
    };

    struct Event {
        EventKind kind;
        std::optional<Error> result;
    };

    // IoDaemon.cpp: the thread and its events.
    void Run();
    void RunPass();
    void Wake();
    Error Handle(EventKind kind);
    Error Connect();
    Error ConnectAndNegotiate();
    Error SetUpSession();
    void Disconnect();
    void DeclareDead();
    void ReleaseTransport();
    Context OwnContext() const { return {this}; }
    bool IsDown() const { return m_state == State::NotConnected || m_state == State::Dead; }
    bool AllowsPort139Fallback() const override;
    void OnTransportReady() override { Wake(); }

    // IoDaemonRequests.cpp: the queue.
    Error CheckAdmission(const Request& request) const;
    Error WaitForSlot(const Request& request);
    void ExpectAnotherReply(Request& request);
    void smb_iod_notify(Request& request, Error error);
    void FailRequests(Error error, const std::function<bool(const Request&)>& which = nullptr);
    void SendPass();
    void smb_iod_sendrq(Request& request);
    void WatchSentRequests();
    void ReceivePass();
    void Dispatch(Chain reply);

    // IoDaemonReconnect.cpp.
    bool InReconnect() const { return m_connectionLost || m_reconnecting; }
    void StartReconnect();
    void HoldRequestsForReconnect();
    bool HasWaitedTooLongForReconnect(const Request& request) const;
    Error CheckAbort() override;
    void Reconnect();
    void OpenReconnectWindow();
    bool MachineSlept() const;
    Error Reestablish();
    Error LogOnAgain();
    Error Pause(int seconds);
    Error ReconnectShares(std::vector<Ref<Share>>& held);

    Session& m_session;
    ThreadHandle m_thread;
    State m_state = State::NotConnected;
    bool m_exit = false;
    // Also the channel that the daemon sleeps on.
    bool m_workPending = false;
    std::deque<Event*> m_events;

    // Also the channel of those who wait for a multiplex slot.
    std::list<Request*> m_requests;
    Duration m_lastSend;
    Duration m_lastReply = {};

    bool m_connectionLost = false;
    bool m_reconnecting = false;
    bool m_longSilence = false;
    Duration m_reconnectStart = {};
    Duration m_suspendedAtReconnectStart = {};
};

}  // namespace smb
