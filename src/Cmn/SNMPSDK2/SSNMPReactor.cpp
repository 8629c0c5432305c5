#include "Cmn/SNMPSDK2/SSNMPReactor.h"

#include <algorithm>
#include <cstddef>
#include <map>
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

    // Each with what holds its time-outs while its socket is read.
    std::map<SSNMPSession*, STimeOutGate> sessions;

private:
    struct Round {
        fd_set sockets{};
        int socketLimit = 0;
        timeval wait{};
    };

    bool prepare(Round& round) const;
    void dispatch(const Round& round, bool isReadable);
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

// Collects the sockets of the sessions that wait for something, and shortens the wait to the next retransmission.
// A session whose requests have all ended has nothing to read: what a host sends it stays in its socket's buffer,
// which the system bounds, and costs the round nothing. False when every session is idle.
bool SSNMPReactorImpl::prepare(Round& round) const {
    bool isAnyWaiting = false;
    const SNetSnmpLock lock;
    for (const auto& [session, gate] : sessions) {
        if (!session->isOpen()) {
            continue;
        }
        fd_set own{};
        int ownLimit = 0;
        timeval wait = round.wait;
        int isIdle = 0;
        snmp_sess_select_info_flags(session->getHandle(), &ownLimit, &own, &wait, &isIdle, NETSNMP_SELECT_NOALARMS);
        if (isIdle != 0) {
            continue;
        }
        isAnyWaiting = true;
        round.wait = wait;
        for (u_int index = 0; index < own.fd_count; ++index) {
            FD_SET(own.fd_array[index], &round.sockets);
        }
        round.socketLimit = std::max(round.socketLimit, ownLimit);
    }
    // The library calls a request due one tick of the clock before it times it out. Don't spin through that tick.
    constexpr long kShortestWaitMicroseconds = 1000;
    if (round.wait.tv_sec == 0 && round.wait.tv_usec < kShortestWaitMicroseconds) {
        round.wait.tv_usec = kShortestWaitMicroseconds;
    }
    return isAnyWaiting;
}

// Reads what came, all sockets in turns within one budget, and then times out what is due where a socket has been
// read empty, or has stayed unread too long: a host that keeps a socket readable stops no time-out, and one that
// floods a socket costs the others at most a round's reading.
void SSNMPReactorImpl::dispatch(const Round& round, bool isReadable) {
    std::vector<SRoundSession> served;
    std::vector<SSNMPSession*> owners;
    for (const auto& [session, gate] : sessions) {
        if (!session->isOpen()) {
            continue;
        }
        owners.push_back(session);
        // What a callback threw comes out before the library goes on with the session. A session that a callback
        // closed, and perhaps opened again, has another handle, or none.
        void* const handle = session->getHandle();
        served.push_back({.handle = handle, .socket = SocketOf(handle), .isServed = [this, session, handle] {
                              if (!sessions.contains(session)) {
                                  return false;
                              }
                              session->rethrowCallbackException();
                              return session->getHandle() == handle;
                          }});
    }
    if (isReadable) {
        ReadInTurns(served, round.sockets);
    }
    for (std::size_t index = 0; index < served.size(); ++index) {
        SRoundSession& each = served[index];
        // Still held, as isServed finds.
        if (each.isServed() && sessions.at(owners[index]).mayTimeOut(each.isDrained)) {
            TimeOut(each.handle);
            each.isServed();
        }
    }
}

}  // namespace Inner

SSNMPReactor::SSNMPReactor() : m_impl(std::make_unique<Inner::SSNMPReactorImpl>()) {}

SSNMPReactor::~SSNMPReactor() = default;

void SSNMPReactor::addSession(SSNMPSession& session) {
    if (getSessionCount() < getMaxSessions()) {
        m_impl->sessions.try_emplace(&session, Inner::LongestHeldTimeOutMs(session.getReceiveBufferSize()));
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
