#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"

#include <array>

#include "Cmn/Common/SLogger.h"
#include "Cmn/CrALSDK/SCrALCryptoProvider.h"
#include "Cmn/SNMPSDK2/SQuorvelSNMPConfigStorage.h"
#include "Win/Common/ConfigurationStorage/SConfigStorageFactory.h"
#include "crypto/core/Bytes.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr auto kSettingsKey = crypto::HexBytes(SCOUTWIN_SNMP_SETTINGS_KEY);
static_assert(kSettingsKey.size() == 16, "SCOUTWIN_SNMP_SETTINGS_KEY has 32 hexadecimal digits");

constexpr std::size_t kPathCapacity = 512;

}  // namespace

SSP<SSNMPConfigStorage> SSNMPConfigStorageFactory::CreateDefault(const SString& vendor) {
    kSnmpStorageLog.info(L"SNMP Storage for '%ts' vendor", vendor);
    const auto provider = std::make_shared<CrALSDK::SCrALCryptoProvider>(kSettingsKey, CrALSDK::SKeySize::Bits128);
    if (!provider->isInitialized()) {
        kSnmpStorageLog.error(L"One cannot create CriptoProvider");
        return nullptr;
    }
    const auto storage = SConfigStorageFactory::Create(SStorageKind::Registry, provider);
    if (!storage) {
        kSnmpStorageLog.error(L"One cannot create storage");
        return nullptr;
    }
    std::array<wchar_t, kPathCapacity> path{};
    FormatStringN(path.data(), path.size(), L"HKEY_CURRENT_USER\\Software\\%ts\\SNMP", vendor);
    if (!storage->openWithMode(path.data(), SStorageMode::ReadWrite)) {
        kSnmpStorageLog.error(L"One cannot open '%ts'", path.data());
        return nullptr;
    }
    return std::make_shared<SQuorvelSNMPConfigStorage>(storage);
}

}  // namespace QuorvelFramework::SNMPSDK2
