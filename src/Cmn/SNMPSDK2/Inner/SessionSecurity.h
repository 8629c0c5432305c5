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

// An SNMPv3 session that doesn't know its agent's engine id asks the agent for it here, and waits for the answer
// without the library's lock. It must not have a request outstanding. False leaves the reason in the session's error
// number.
bool LearnEngineId(void* handle);

// The library signs and checks the messages of every session with the keys of a user record that all sessions of one
// user and engine share. So each locked step that sends, reads or times out a session's requests first puts this
// session's key there. Called with the library's lock held; false leaves the reason in the session's error number.
bool UseOwnKey(void* handle);

}  // namespace QuorvelFramework::SNMPSDK2::Inner
