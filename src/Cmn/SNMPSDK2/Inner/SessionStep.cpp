#include "Cmn/SNMPSDK2/Inner/SessionStep.h"

#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

bool HasWaitingDatagram(SOCKET socket) {
    fd_set sockets{};
    FD_SET(socket, &sockets);
    timeval noWait{};
    return select(0, &sockets, nullptr, nullptr, &noWait) == 1;
}

}  // namespace

void ServeSession(void* handle, bool isReadable, const std::function<bool()>& isServed) {
    if (isReadable) {
        const SOCKET socket = snmp_sess_transport(handle)->sock;
        for (int read = 0; read < kMostDatagramsOfAStep && (read == 0 || (isServed() && HasWaitingDatagram(socket)));
             ++read) {
            // Else a key that another session put there, while a callback had let go of the lock, checks the answer.
            UseOwnKey(handle);
            fd_set sockets{};
            FD_SET(socket, &sockets);
            snmp_sess_read(handle, &sockets);
        }
        if (!isServed()) {
            return;
        }
    }
    UseOwnKey(handle);  // else another session's key signs the next try
    snmp_sess_timeout(handle);
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
