// What the tests of the network searches and queries share.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "lab/Printer.h"
#include "search/QFWrapper.h"

namespace search {

// Nothing is ever stored for it but the defaults: SNMPv1 and "public".
inline const std::wstring kVendor = L"Quorvel";

inline const std::string kInterfaceAddresses = "1.3.6.1.2.1.2.2.1.6";
inline const std::string kExtendedIdOid = "1.3.6.1.4.1.587.11.5.11.53.33.4.1.2.1.1";
inline const std::string kStatusOid = "1.3.6.1.4.1.587.11.5.1.1.9.15.0";
inline const std::string kDeviceNameOid = "1.3.6.1.4.1.587.11.5.11.53.31.1.120.0";

inline void PrintTo(const PrinterInfo& record, std::ostream* out) {
    *out << testing::PrintToString(record.listedprintername);
}

template <typename Settings>
void StoreSettings(const std::wstring& vendor, const Settings& settings) {
    QuorvelFramework::SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    const auto store = snmp::SSNMPConfigStorageFactory::CreateDefault(vendor);
    ASSERT_EQ(store->setSNMPSettings(settings), snmp::SSNMPResult::Success);
}

}  // namespace search
