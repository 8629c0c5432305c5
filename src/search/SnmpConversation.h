// Consecutive requests to one device, on one thread. They share a session, whose opening costs more than a request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "search/SnmpClient.h"

namespace search {

// Nothing for a response with an error status, or without variables.
std::optional<snmp::SSNMPVarBind> FirstVariable(const snmp::SSNMPPdu& response);

class SnmpConversation {
public:
    enum class Outcome { NotSent, NoAnswer, Answered };

    // `address` is a literal or a host name.
    SnmpConversation(SnmpClient& client, std::wstring_view address)
        : m_client(client), m_name(address), m_address(client.Resolve(address)) {}

    const std::wstring& GetName() const { return m_name; }

    // Asks about one object, and gives up waiting when the client is cancelled. An error status is an answer too.
    Outcome Exchange(snmp::SSNMPPduType type, const snmp::SSNMPOid& oid, uint32_t retries, snmp::SSNMPPdu& response);

private:
    bool OpenSession(uint32_t retries);

    SnmpClient& m_client;
    std::wstring m_name;
    std::optional<QuorvelFramework::NetSDK::SIPAddress> m_address;
    snmp::SSNMPSession m_session;
    uint32_t m_retries = 0;  // Those of the open session
};

}  // namespace search
