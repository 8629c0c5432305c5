// The user-based security model of an SNMPv3 session. Only the engine's sources include this.
#pragma once

#include <string>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/SSNMPResult.h"
#include "Cmn/SNMPSDK2/SSNMPSessionSettings.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

// The 8-bit texts that a session's parameters point at, until the library has copied them.
struct SSecurityTexts {
    std::string securityEngineId;
    std::string contextEngineId;
    std::string contextName;
    std::string securityName;
};

SSNMPResult SetSessionSecurity(const SSNMPv3USMSessionSettings& settings, SSecurityTexts& texts,
                               snmp_session& parameters);

// Readies an open session for a request; false leaves the reason in the session's error number. An SNMPv3 session
// that doesn't know its agent's engine id waits for it here.
bool PrepareSessionSecurity(void* handle);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
