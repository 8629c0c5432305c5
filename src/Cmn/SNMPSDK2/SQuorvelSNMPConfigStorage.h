// The user's SNMP settings in a configuration storage, with the SNMPv3 user and its pass phrases encrypted.
// Reading never fails: what is missing is logged, and replaced by its default.
#pragma once

#include <utility>

#include "Cmn/Common/SConfigurationStorage.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorage.h"

namespace QuorvelFramework::SNMPSDK2 {

class SQuorvelSNMPConfigStorage : public SSNMPConfigStorage {
public:
    explicit SQuorvelSNMPConfigStorage(SSP<SConfigurationStorage> storage) : m_storage(std::move(storage)) {}

    SSNMPStoredVersion getSNMPVersion() override;

    SSNMPResult getSNMPSettings(SSNMPv3USMSessionSettings& settings) override;
    SSNMPResult getSNMPSettings(SSNMPv2cSessionSettings& settings) override;
    SSNMPResult getSNMPSettings(SSNMPv1SessionSettings& settings) override;

    SSNMPResult setSNMPSettings(const SSNMPv3USMSessionSettings& settings) override;
    SSNMPResult setSNMPSettings(const SSNMPv2cSessionSettings& settings) override;
    SSNMPResult setSNMPSettings(const SSNMPv1SessionSettings& settings) override;

private:
    void expectVersion(SSNMPStoredVersion version);
    SSNMPResult getCommunity(SSNMPStoredVersion version, SString& community);
    SSNMPResult finishWriting(bool valuesAreWritten, SSNMPStoredVersion version);

    // A missing value reads as empty, or as 0.
    SString readText(const SString& name, SValueForm form);
    std::uint32_t readNumber(const SString& name);
    bool writeText(const SString& name, const SString& text, SValueForm form);
    bool writeNumber(const SString& name, std::uint32_t number);

    SSP<SConfigurationStorage> m_storage;
};

}  // namespace QuorvelFramework::SNMPSDK2
