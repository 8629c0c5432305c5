#include "Win/Common/ConfigurationStorage/SConfigStorageFactory.h"

#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Win/Common/ConfigurationStorage/SRegConfigStorage.h"

namespace QuorvelFramework {

SSP<SConfigurationStorage> SConfigStorageFactory::Create(SStorageKind kind, SSP<SCryptoProvider> crypto) {
    switch (kind) {
        case SStorageKind::Registry:
            return std::make_shared<SRegConfigStorage>(std::move(crypto));
        case SStorageKind::Null:
            return std::make_shared<SConfigurationStorage>(std::move(crypto));
    }
    kCommonLog.warn(L"Storage is unknown");
    return nullptr;
}

}  // namespace QuorvelFramework
