// The daemon's queue: how requests get into it, out to the server, and their replies back to them.
#include <algorithm>

#include "platform/ScopeExit.h"
#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/IoDaemon.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

using std::chrono::seconds;

constexpr seconds kRequestTimeout(120);
constexpr seconds kSilenceBeforeReconnect(60);
constexpr seconds kSilenceBeforeEcho(12);
constexpr seconds kOwnWaitStep(1);
constexpr seconds kWaitStep(15);
constexpr int kMaxResends = 5;

// A secondary request travels in the slot of its primary.
bool TakesSlot(const Request* request) {
    return !request->IsDaemonsOwn() && request->delivery.primary == nullptr;
}

bool IsAsynchronous(const Request* request) {
    return static_cast<bool>(request->delivery.completion);
}

bool IsDueToBeSent(const Request* request) {
    return request->delivery.state == DeliveryState::NotSent || request->delivery.state == DeliveryState::ToResend;
}

Duration TimeLimit(const Request& request) {
    return request.GetCommand() == Command::SessionSetupAndX ? request.delivery.timeout : kRequestTimeout;
}

unsigned CommandNumber(const Request& request) {
    return static_cast<unsigned>(request.GetCommand());
}

}  // namespace

Error IoDaemon::smb_iod_rq_enqueue(Request& request) {
    if (m_session.cancelled) {
        return kCancelled;
    }
    if (request.IsDaemonsOwn()) {
        if (m_connectionLost) {
            return kTimedOut;
        }
        m_requests.push_front(&request);
        request.delivery.queued = true;
        smb_iod_sendrq(request);
        return kOk;
    }
    if (const Error error = WaitForSlot(request)) {
        return error;
    }
    m_requests.push_back(&request);
    request.delivery.queued = true;
    Wake();
    return kOk;
}

Error IoDaemon::CheckAdmission(const Request& request) const {
    if (m_session.cancelled) {
        return kCancelled;
    }
    if (IsDown()) {
        return kNotConnected;
    }
    const Request* primary = request.delivery.primary;
    if (HasWaitedTooLongForReconnect(request) || (primary != nullptr && primary->delivery.interrupted)) {
        return kTimedOut;
    }
    return kOk;
}

Error IoDaemon::WaitForSlot(const Request& request) {
    while (true) {
        if (const Error error = CheckAdmission(request); error != kOk || !TakesSlot(&request)) {
            return error;
        }
        const int slots = m_session.server.maxMultiplex;
        if (slots == 0) {
            DebugPrint("!ERROR! %s: maxmux == 0\n", "smb_iod_rq_enqueue");
            smb_iod_post(EventKind::GiveUp);
            return kBrokenPipe;
        }
        if (std::ranges::count_if(m_requests, TakesSlot) < slots) {
            // Asynchronous requests can stay for long, and must leave room for the others.
            const auto asynchronous = static_cast<int>(std::ranges::count_if(m_requests, IsAsynchronous));
            if (IsAsynchronous(&request) && asynchronous >= slots / 3 * 2) {
                DebugPrint("%s: Max out on VC async notify request %d\n", "smb_iod_rq_enqueue", asynchronous);
                return kWouldBlock;
            }
            return kOk;
        }
        SleepOn(&m_requests, "iod-rq-mux");
    }
}

Error IoDaemon::smb_iod_waitrq(Request& request) {
    Delivery& delivery = request.delivery;
    const auto hasNews = [&] { return delivery.notifications > delivery.notificationsSeen; };
    if (!hasNews() && delivery.state == DeliveryState::Notified) {
        ExpectAnotherReply(request);
    }
    while (!hasNews()) {
        if (request.IsDaemonsOwn()) {
            m_workPending = false;
            SendPass();
            ReceivePass();
            if (!hasNews() && !m_workPending) {
                SleepOn(&m_workPending, "90irq", kOwnWaitStep);
            }
            continue;
        }
        SleepOn(&request, "srs-rq", kWaitStep);
        if (!hasNews() && delivery.interrupted && delivery.severalReplies) {
            DebugPrint("!ERROR! %s: Reconnect in the middle of a transaction messages, just return ETIMEDOUT\n",
                       "smb_iod_waitrq");
            smb_iod_notify(request, kTimedOut);
        }
    }
    ++delivery.notificationsSeen;
    if (!delivery.severalReplies) {
        smb_iod_unqueue(request);
    }
    return delivery.error;
}

// Puts the request under the time limit again, or a server that stops half way would hold its caller for ever.
void IoDaemon::ExpectAnotherReply(Request& request) {
    request.delivery.state = DeliveryState::Sent;
    request.delivery.sentAt = smbp_uptime();
    if (const Error error = request.delivery.interrupted ? kTimedOut : CheckAdmission(request)) {
        smb_iod_notify(request, error);
    }
}

void IoDaemon::smb_iod_unqueue(Request& request) {
    while (request.delivery.busy) {
        SleepOn(&request.delivery.busy, "iod-rq-rm");
    }
    m_requests.remove(&request);
    request.delivery.queued = false;
    smbp_wakeup(&m_requests);
}

void IoDaemon::smb_iod_notify(Request& request, Error error) {
    Delivery& delivery = request.delivery;
    ++delivery.notifications;
    delivery.error = error;
    delivery.state = DeliveryState::Notified;
    if (delivery.completion) {
        delivery.completion(request);
    }
    smbp_wakeup(&request);
}

// A request that has its reply keeps it.
void IoDaemon::FailRequests(Error error, const std::function<bool(const Request&)>& which) {
    for (Request* request : m_requests) {
        if (request->delivery.state != DeliveryState::Notified && (!which || which(*request))) {
            smb_iod_notify(*request, error);
        }
    }
    smbp_wakeup(&m_requests);
}

void IoDaemon::SendPass() {
    if (m_state == State::Dead) {
        FailRequests(kTimedOut);
        return;
    }
    // The list changes while a send blocks, so each search starts afresh.
    while (!InReconnect()) {
        const auto next = std::ranges::find_if(m_requests, IsDueToBeSent);
        if (next == m_requests.end()) {
            break;
        }
        Request& request = **next;
        if (request.delivery.state == DeliveryState::ToResend && ++request.delivery.resends > kMaxResends) {
            DebugPrint(
                "!ERROR! %s: Looks like we are in a reconnect loop with  server %s, canceling the reconnect. (cmd = "
                "%x)\n",
                "smb_iod_sendall", m_session.serverName.c_str(), CommandNumber(request));
            smb_iod_notify(request, kTimedOut);
            DeclareDead();
            return;
        }
        smb_iod_sendrq(request);
    }
    if (InReconnect()) {
        HoldRequestsForReconnect();
    }
    WatchSentRequests();
}

void IoDaemon::smb_iod_sendrq(Request& request) {
    if (IsDown()) {
        smb_iod_notify(request, kNotConnected);
        return;
    }
    if (m_state == State::Negotiated) {
        DebugPrint("!ERROR! %s: smb_iod_sendrq in unexpected state(%d)\n", "smb_iod_sendrq", static_cast<int>(m_state));
    }
    Delivery& delivery = request.delivery;
    delivery.state = DeliveryState::Sent;
    delivery.interrupted = false;
    delivery.busy = true;
    const platform::ScopeExit release([&] {
        delivery.busy = false;
        smbp_wakeup(&delivery.busy);
    });
    const Error error = m_session.transport->Send(request.Seal());
    delivery.sentAt = smbp_uptime();
    if (error == kOk) {
        m_lastSend = delivery.sentAt;
    } else if (m_session.transport->IsFatal(error)) {
        StartReconnect();
    } else {
        DebugPrint("!ERROR! %s: TRAN_SEND returned non-fatal error %d\n", "smb_iod_sendrq", error);
    }
    // Unless it was cancelled meanwhile, or the reconnect has taken care of it.
    if (delivery.state == DeliveryState::Sent && (error != kOk || !delivery.WantsReply())) {
        smb_iod_notify(request, error);
    }
}

void IoDaemon::WatchSentRequests() {
    const Duration now = smbp_uptime();
    bool waitingLong = false;
    for (Request* request : m_requests) {
        if (request->delivery.state != DeliveryState::Sent) {
            continue;
        }
        const Duration age = now - request->delivery.sentAt;
        if (request->GetShare() != nullptr && std::min(age, now - m_lastReply) > kSilenceBeforeReconnect) {
            StartReconnect();
            return;
        }
        if (age > TimeLimit(*request)) {
            DebugPrint("!ERROR! %s: Timed out waiting on the response for 0x%x mid = 0x%x\n", "smb_iod_sendall",
                       CommandNumber(*request), request->MultiplexId());
            smb_iod_notify(*request, kTimedOut);
        } else if (age > kSilenceBeforeEcho && request->GetCommand() != Command::Echo) {
            waitingLong = true;
        }
    }
    // The reply to an echo tells a slow server from a lost one.
    if (waitingLong && m_state == State::SessionUp && !InReconnect() &&
        now - std::max(m_lastReply, m_lastSend) > kSilenceBeforeEcho) {
        smb_smb_echoreq(m_session, OwnContext(), kNoReplyWanted);
    }
}

void IoDaemon::ReceivePass() {
    while (!IsDown() && m_state != State::Connecting && !m_connectionLost) {
        Chain reply;
        if (const Error error = m_session.transport->smb_nbst_recv(reply)) {
            if (error != kWouldBlock && m_session.transport->IsFatal(error)) {
                StartReconnect();
            }
            return;
        }
        Dispatch(std::move(reply));
    }
}

void IoDaemon::Dispatch(Chain reply) {
    if (smbp_mbuf_pullup(reply, kHeaderSize) != kOk ||
        !std::ranges::equal(reply->Data().first(kProtocolId.size()), kProtocolId)) {
        return;
    }
    m_lastReply = smbp_uptime();
    const auto command = static_cast<Command>(reply->data[kCommandOffset]);
    const auto multiplexId = platform::LoadLittleEndian<uint16_t>(reply->data + kMultiplexIdOffset);
    const auto match = std::ranges::find_if(m_requests, [&](const Request* request) {
        return request->MultiplexId() == multiplexId && request->GetCommand() == command && !IsDueToBeSent(request) &&
               request->delivery.error == kOk;
    });
    if (match == m_requests.end()) {
        if (command != Command::Echo && command != Command::NtTransact) {
            DebugPrint("%s: drop resp: mid %d, cmd %d\n", "smb_iod_recvall", multiplexId, static_cast<int>(command));
        }
        return;
    }
    Request& request = **match;
    if (request.Reply().Record() != nullptr && !request.delivery.severalReplies) {
        DebugPrint("!ERROR! %s: duplicate response %d (ignored)\n", "smb_iod_recvall", multiplexId);
        return;
    }
    request.Reply().AppendRecord(std::move(reply));
    smb_iod_notify(request, kOk);
}

}  // namespace smb
