// Short ways for the SNMP tests to write down OIDs, endpoints, values and requests.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/SNMPSDK2/SSNMPPdu.h"

namespace QuorvelFramework::SNMPSDK2 {

inline SSNMPOid Oid(std::wstring_view text) {
    SSNMPOid oid;
    EXPECT_TRUE(oid.parse(text));
    return oid;
}

inline NetSDK::SEndpoint At(std::wstring_view address, std::uint16_t port = 0) {
    return {NetSDK::SIPAddress::FromString(address).value(), port};
}

inline SSNMPValue Octets(std::string_view bytes) {
    SSNMPValue value;
    value.setOctetString(platform::AsBytes(bytes));
    return value;
}

// By default for sysName.
inline SSNMPPdu Get(std::wstring_view name = L"1.3.6.1.2.1.1.5.0") {
    SSNMPPdu request(SSNMPPduType::Get);
    request.addVarBind(Oid(name));
    return request;
}

}  // namespace QuorvelFramework::SNMPSDK2
