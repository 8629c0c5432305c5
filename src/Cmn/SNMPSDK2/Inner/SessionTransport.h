// Opens a session of the SNMP library, and works on its socket. Only the engine's sources include this.
#pragma once

#include "Cmn/NetSDK/SSocket.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/SSNMPResult.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// Sets `handle` only on success.
SSNMPResult SessionOpen(snmp_session parameters, const NetSDK::SEndpoint& remote, const NetSDK::SEndpoint& local,
                        bool broadcast, void*& handle);

// The socket of an open session, which stays the library's.
class SBorrowedSocket : public NetSDK::SDatagramSocket {
public:
    explicit SBorrowedSocket(void* handle) { attach(static_cast<SOCKET>(snmp_sess_transport(handle)->sock)); }
    ~SBorrowedSocket() override { detach(); }
};

}  // namespace QuorvelFramework::SNMPSDK2::Inner
