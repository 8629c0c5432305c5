// Makes the default store of SNMP settings, in the registry of the current user.
#pragma once

#include "Cmn/Common/SSP.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorage.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPConfigStorageFactory {
public:
    // Empty on failure. The store needs the framework started (SInit) for all of its life.
    static SSP<SSNMPConfigStorage> CreateDefault(const SString& vendor);
};

}  // namespace QuorvelFramework::SNMPSDK2
