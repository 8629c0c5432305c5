// A store of the user's SNMP settings: the version to use, and the community or the SNMPv3 user.
#pragma once

#include <cstdint>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/SNMPSDK2/SSNMPResult.h"
#include "Cmn/SNMPSDK2/SSNMPSessionSettings.h"

namespace QuorvelFramework::SNMPSDK2 {

enum class SSNMPStoredVersion : std::uint32_t { None = 0, V1 = 1, V2c = 2, V3 = 3 };

// Time-outs, retries, engine ids and contexts are not stored, and reading leaves them as they are.
class SSNMPConfigStorage : SNoncopyable {
public:
    virtual ~SSNMPConfigStorage() = default;

    virtual SSNMPStoredVersion getSNMPVersion() = 0;

    virtual SSNMPResult getSNMPSettings(SSNMPv3USMSessionSettings& settings) = 0;
    virtual SSNMPResult getSNMPSettings(SSNMPv2cSessionSettings& settings) = 0;
    virtual SSNMPResult getSNMPSettings(SSNMPv1SessionSettings& settings) = 0;

    // Each also makes its version the one to use.
    virtual SSNMPResult setSNMPSettings(const SSNMPv3USMSessionSettings& settings) = 0;
    virtual SSNMPResult setSNMPSettings(const SSNMPv2cSessionSettings& settings) = 0;
    virtual SSNMPResult setSNMPSettings(const SSNMPv1SessionSettings& settings) = 0;
};

}  // namespace QuorvelFramework::SNMPSDK2
