// The result code of every operation of the SNMP engine.
#pragma once

#include <cstdint>

namespace QuorvelFramework::SNMPSDK2 {

enum class SSNMPResult : std::uint32_t {
    Success,
    Unknown,
    Misuse,
    Timeout,
    AddressError,
    BadPdu,
    IoError,
    ProtocolError,
    SecurityError,
};

const wchar_t* SSNMPResultToString(SSNMPResult result);

// From one of net-snmp's SNMPERR_ numbers.
SSNMPResult MapSnmpError(int libraryError);

}  // namespace QuorvelFramework::SNMPSDK2
