// Start and stop of the net-snmp library, and the process-wide lock that serialises work on its shared state.
#pragma once

#include "Cmn/Common/SCriticalSection.h"
#include "Cmn/Common/SNoncopyable.h"

namespace QuorvelFramework::SNMPSDK2 {

SCriticalSection& NetSnmpLibraryLock();

// Both are called with the lock held, and do nothing when the library is in the wanted state already.
bool EnsureNetSnmpInitialized();
void ShutdownNetSnmp();

// Holds the lock for a scope, and starts the library when it is stopped.
class SNetSnmpLock : SNoncopyable {
public:
    SNetSnmpLock() : m_lock(NetSnmpLibraryLock()) { EnsureNetSnmpInitialized(); }

private:
    SCriticalSectionLock m_lock;
};

// Lets go of the lock for a scope, around a user's callback. The calling thread must hold it.
class SNetSnmpUnlock : SNoncopyable {
public:
    SNetSnmpUnlock() { NetSnmpLibraryLock().unlock(); }
    ~SNetSnmpUnlock() { NetSnmpLibraryLock().lock(); }
};

}  // namespace QuorvelFramework::SNMPSDK2
