// Sends one request and waits for what becomes of it. Only the engine's sources include this.
#pragma once

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "platform/UniqueResource.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

using LibraryPdu = platform::Unique<snmp_pdu*, snmp_free_pdu>;

// Gives one of the library's error numbers. It stands in for the library's own synchronous exchange, which waits for
// ever when an agent keeps reporting that our clock is off, and which would hold the library's lock while it waits:
// this one takes the lock for each step of the library, and never while it waits for the network.
int ExchangeSynchronously(void* handle, LibraryPdu request, LibraryPdu& answer);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
