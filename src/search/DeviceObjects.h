// The SNMP objects in which a printer keeps its identity and state.
#pragma once

#include "Cmn/SNMPSDK2/SSNMPOid.h"

namespace search {

inline constexpr wchar_t kDeviceIdOid[] = L"1.3.6.1.4.1.587.11.5.1.1.1.26.0";
inline constexpr wchar_t kExtDeviceIdOid[] = L"1.3.6.1.4.1.587.11.5.11.53.33.4.1.2.1.1";
inline constexpr wchar_t kStatusCodeOid[] = L"1.3.6.1.4.1.587.11.5.1.1.9.15.0";
inline constexpr wchar_t kLocationOid[] = L"1.3.6.1.2.1.1.6.0";
inline constexpr wchar_t kBootCountOid[] = L"1.3.6.1.4.1.587.11.5.11.53.31.1.60.0";
inline constexpr wchar_t kSerialNumberOid[] = L"1.3.6.1.4.1.587.11.5.1.1.1.4.0";
inline constexpr wchar_t DATA_PHYSICAL_ADDRESS1[] = L"1.3.6.1.2.1.2.2.1.6.1";
inline constexpr wchar_t DATA_PHYSICAL_ADDRESS2[] = L"1.3.6.1.2.1.2.2.1.6.2";

// The item is the first object below each of these.
inline constexpr wchar_t kImageNameSubtree[] = L"1.3.6.1.4.1.587.11.5.11.64.1.2.1.9";
inline constexpr wchar_t kUpTimeSubtree[] = L"1.3.6.1.2.1.1.3";
inline constexpr wchar_t kPhysicalAddressSubtree[] = L"1.3.6.1.2.1.2.2.1.6";

// The object that one of the texts above names.
inline QuorvelFramework::SNMPSDK2::SSNMPOid ParseOid(const wchar_t* text) {
    QuorvelFramework::SNMPSDK2::SSNMPOid oid;
    oid.parse(text);
    return oid;
}

}  // namespace search
