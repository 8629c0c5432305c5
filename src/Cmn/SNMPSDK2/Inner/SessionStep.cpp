#include "Cmn/SNMPSDK2/Inner/SessionStep.h"

#include <cerrno>
#include <vector>

#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

// False when the socket had nothing left, or failed: the session's sockets don't block, so an empty one fails at once.
bool ReadOneDatagram(const SRoundSession& session) {
    const SNetSnmpLock lock;
    // Else a key that another session put there, while a callback had let go of the lock, checks the answer.
    UseOwnKey(session.handle);
    fd_set sockets{};
    FD_SET(session.socket, &sockets);
    // The library tries its receive again for as long as errno says EINTR, which WinSock never sets: one left there
    // by anything else would keep it trying an empty socket for ever.
    errno = 0;
    snmp_sess_read(session.handle, &sockets);
    return snmp_sess_session(session.handle)->s_snmp_errno != SNMPERR_BAD_RECVFROM;
}

}  // namespace

bool STimeOutGate::mayTimeOut(bool isDrained) {
    if (isDrained) {
        m_heldSince.reset();
        return true;
    }
    if (!m_heldSince) {
        m_heldSince.emplace();
        return false;
    }
    if (m_heldSince->elapsedMs() < m_longestHoldMs) {
        return false;
    }
    m_heldSince.emplace();  // the next time-out is held as long again, while what came meanwhile is read
    return true;
}

SOCKET SocketOf(void* handle) {
    const SNetSnmpLock lock;
    return snmp_sess_transport(handle)->sock;
}

void ReadInTurns(std::span<SRoundSession> sessions, const fd_set& readable) {
    std::vector<SRoundSession*> turns;
    for (SRoundSession& session : sessions) {
        session.isDrained = !FD_ISSET(session.socket, &readable);
        if (!session.isDrained) {
            turns.push_back(&session);
        }
    }
    const SStopwatch reading;
    while (!turns.empty() && reading.elapsedMs() < kLongestReadingOfARoundMs) {
        std::erase_if(turns, [](SRoundSession* session) {
            // Asked before each read: a callback run while another session was read may have dropped this one, and
            // closed it, and then its handle is gone. A dropped session is none of this round's business any more.
            if (!session->isServed()) {
                return true;
            }
            session->isDrained = !ReadOneDatagram(*session);
            return session->isDrained;
        });
    }
}

void TimeOut(void* handle) {
    const SNetSnmpLock lock;
    UseOwnKey(handle);  // else another session's key signs the next try
    snmp_sess_timeout(handle);
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
