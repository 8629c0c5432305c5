// Single SNMPv1 requests, each in a session of its own.
#pragma once

#include <cstdint>
#include <string>

#include "Cmn/SNMPSDK2/SSNMPPdu.h"

namespace deviceiolib {

namespace snmp = QuorvelFramework::SNMPSDK2;

struct SNMPRequestInfo {
    std::wstring host;
    std::wstring community;
    uint32_t timeoutMs = 0;
    uint32_t retries = 0;
};

// False also for an answer with an error status.
bool SNMPGetRequest(snmp::SSNMPValue& value, const SNMPRequestInfo& request, const snmp::SSNMPOid& oid);

// Retries once, whatever the request says. The response may have an error status.
bool SNMPGetNextRequest(const snmp::SSNMPOid& oid, snmp::SSNMPPdu& response, const SNMPRequestInfo& request);

}  // namespace deviceiolib
