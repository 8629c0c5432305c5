#include "Cmn/SNMPSDK2/SSNMPReactor.h"

#include <set>
#include <vector>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/Inner/SessionStep.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace Inner {

static_assert(SSNMPReactor::getMaxSessions() <= FD_SETSIZE);

class SSNMPReactorImpl {
public:
    bool run(std::uint32_t timeoutMs);

    std::set<SSNMPSession*> sessions;

private:
    struct Round {
        fd_set sockets{};
        int socketLimit = 0;
        timeval wait{};
    };

    bool prepare(Round& round) const;
    void dispatch(Round& round, bool isReadable) const;
};

bool SSNMPReactorImpl::run(std::uint32_t timeoutMs) {
    const SStopwatch stopwatch;
    std::uint32_t remainingMs = timeoutMs;
    do {
        Round round;
        round.wait = {static_cast<long>(remainingMs / 1000), static_cast<long>(remainingMs % 1000 * 1000)};
        if (!prepare(round)) {
            return false;
        }
        const int readable = select(round.socketLimit, &round.sockets, nullptr, nullptr, &round.wait);
        if (readable == SOCKET_ERROR) {
            kSnmpLog.trace(L"[ERROR] Inner::SSNMPReactorImpl::run: select error: %d", WSAGetLastError());
            Sleep(stopwatch.remainingMs(timeoutMs));
            return true;
        }
        dispatch(round, readable > 0);
        remainingMs = stopwatch.remainingMs(timeoutMs);
    } while (remainingMs > 0);
    return true;
}

// Collects the sockets, and shortens the wait to the next retransmission. False when every session is idle.
bool SSNMPReactorImpl::prepare(Round& round) const {
    bool isAnyWaiting = false;
    const SNetSnmpLock lock;
    for (const SSNMPSession* const session : sessions) {
        if (!session->isOpen()) {
            continue;
        }
        timeval wait = round.wait;
        int isIdle = 0;
        snmp_sess_select_info_flags(session->getHandle(), &round.socketLimit, &round.sockets, &wait, &isIdle,
                                    NETSNMP_SELECT_NOALARMS);
        if (isIdle == 0) {
            isAnyWaiting = true;
            round.wait = wait;
        }
    }
    // The library calls a request due one tick of the clock before it times it out. Don't spin through that tick.
    constexpr long kShortestWaitMicroseconds = 1000;
    if (round.wait.tv_sec == 0 && round.wait.tv_usec < kShortestWaitMicroseconds) {
        round.wait.tv_usec = kShortestWaitMicroseconds;
    }
    return isAnyWaiting;
}

// Every round times out what is due, after reading what came: a host that keeps a socket readable stops no time-out.
void SSNMPReactorImpl::dispatch(Round& round, bool isReadable) const {
    const std::vector<SSNMPSession*> snapshot(sessions.begin(), sessions.end());
    for (SSNMPSession* const session : snapshot) {
        if (!sessions.contains(session) || !session->isOpen()) {
            continue;
        }
        // What a callback threw comes out before the library goes on with the session.
        const auto isServed = [&] {
            if (!sessions.contains(session)) {
                return false;
            }
            session->rethrowCallbackException();
            return session->isOpen();
        };
        ServeSession(session->getHandle(), isReadable ? &round.sockets : nullptr, isServed);
        isServed();
    }
}

}  // namespace Inner

SSNMPReactor::SSNMPReactor() : m_impl(std::make_unique<Inner::SSNMPReactorImpl>()) {}

SSNMPReactor::~SSNMPReactor() = default;

void SSNMPReactor::addSession(SSNMPSession& session) {
    if (getSessionCount() < getMaxSessions()) {
        m_impl->sessions.insert(&session);
    }
}

bool SSNMPReactor::removeSession(SSNMPSession& session) {
    return m_impl->sessions.erase(&session) != 0;
}

std::size_t SSNMPReactor::getSessionCount() const {
    return m_impl->sessions.size();
}

bool SSNMPReactor::run(std::uint32_t timeoutMs) {
    return m_impl->run(timeoutMs);
}

}  // namespace QuorvelFramework::SNMPSDK2
