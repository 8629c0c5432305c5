#include "Cmn/SNMPSDK2/Inner/SessionStep.h"

#include "Cmn/Common/SStopwatch.h"
#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

bool HasWaitingDatagram(SOCKET socket) {
    fd_set sockets{};
    FD_SET(socket, &sockets);
    timeval noWait{};
    return select(0, &sockets, nullptr, nullptr, &noWait) == 1;
}

}  // namespace

void ServeSession(void* handle, const fd_set* readable, const std::function<bool()>& isServed) {
    SOCKET socket = INVALID_SOCKET;
    {
        const SNetSnmpLock lock;
        socket = snmp_sess_transport(handle)->sock;
    }
    // The lock is let go between datagrams, so that a flood of one session holds up no other thread's.
    if (readable != nullptr && FD_ISSET(socket, readable)) {
        const SStopwatch reading;
        do {
            const SNetSnmpLock lock;
            // Else a key that another session put there, while a callback had let go of the lock, checks the answer.
            UseOwnKey(handle);
            fd_set sockets{};
            FD_SET(socket, &sockets);
            snmp_sess_read(handle, &sockets);
        } while (reading.elapsedMs() < kLongestReadingOfAStepMs && isServed() && HasWaitingDatagram(socket));
        if (!isServed()) {
            return;
        }
    }
    const SNetSnmpLock lock;
    UseOwnKey(handle);  // else another session's key signs the next try
    snmp_sess_timeout(handle);
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
