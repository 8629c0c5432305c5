// Makes a configuration storage of a given kind.
#pragma once

#include "Cmn/Common/SConfigurationStorage.h"

namespace QuorvelFramework {

enum class SStorageKind : std::uint32_t {
    Registry = 0,
    Null = 1,  // fails every operation
};

class SConfigStorageFactory {
public:
    // Empty for an unknown kind.
    static SSP<SConfigurationStorage> Create(SStorageKind kind, SSP<SCryptoProvider> crypto);
};

}  // namespace QuorvelFramework
