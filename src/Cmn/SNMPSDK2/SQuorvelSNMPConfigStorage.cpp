#include "Cmn/SNMPSDK2/SQuorvelSNMPConfigStorage.h"

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr wchar_t kVersionName[] = L"SNMP";
constexpr wchar_t kCommunityName[] = L"CommunityName";
constexpr wchar_t kUserName[] = L"Auth_Username";
constexpr wchar_t kAuthProtocolName[] = L"Auth_Algorithm";
constexpr wchar_t kAuthPassPhraseName[] = L"Auth_PW";
constexpr wchar_t kPrivacyProtocolName[] = L"Privacy_Algorithm";
constexpr wchar_t kPrivacyPassPhraseName[] = L"Privacy_PW";

bool CheckGetOpAndLogWarning(bool ok, const SString& name) {
    if (!ok) {
        kSnmpStorageLog.warn(L"SNMPStorage: cannot find key '%ts'", name);
    }
    return ok;
}

bool CheckSetOpAndLogWarning(bool ok, const SString& name) {
    if (!ok) {
        kSnmpStorageLog.warn(L"SNMPStorage: cannot save data for key '%ts'", name);
    }
    return ok;
}

}  // namespace

SSNMPStoredVersion SQuorvelSNMPConfigStorage::getSNMPVersion() {
    const SSNMPStoredVersion version{readNumber(kVersionName)};
    return version <= SSNMPStoredVersion::V3 ? version : SSNMPStoredVersion::None;
}

SSNMPResult SQuorvelSNMPConfigStorage::getSNMPSettings(SSNMPv3USMSessionSettings& settings) {
    expectVersion(SSNMPStoredVersion::V3);
    SSNMPv3USMUser user;
    // The level is not stored. Assuming the highest keeps anything from being sent less protected than was meant.
    user.securityLevel = SSNMPSecurityLevel::AuthPriv;
    user.securityName = readText(kUserName, SValueForm::Encoded);
    user.authPassPhrase = readText(kAuthPassPhraseName, SValueForm::Encoded);
    user.privacyPassPhrase = readText(kPrivacyPassPhraseName, SValueForm::Encoded);

    user.authProtocol = SSNMPAuthProtocol{readNumber(kAuthProtocolName)};
    if (user.authProtocol > SSNMPAuthProtocol::HmacSha1) {
        kSnmpStorageLog.warn(L"SNMPv3Storage: Unsupported AuthProtocol: %d", user.authProtocol);
        user.authProtocol = SSNMPAuthProtocol::HmacSha1;
    }
    user.privacyProtocol = SSNMPPrivacyProtocol{readNumber(kPrivacyProtocolName)};
    if (user.privacyProtocol > SSNMPPrivacyProtocol::Aes) {
        kSnmpStorageLog.warn(L"SNMPv3Storage: Unsupported PrivProtocol: %d", user.privacyProtocol);
        user.privacyProtocol = SSNMPPrivacyProtocol::Des;
    }
    settings.user = std::move(user);
    return SSNMPResult::Success;
}

SSNMPResult SQuorvelSNMPConfigStorage::getSNMPSettings(SSNMPv2cSessionSettings& settings) {
    return getCommunity(SSNMPStoredVersion::V2c, settings.community);
}

SSNMPResult SQuorvelSNMPConfigStorage::getSNMPSettings(SSNMPv1SessionSettings& settings) {
    return getCommunity(SSNMPStoredVersion::V1, settings.community);
}

SSNMPResult SQuorvelSNMPConfigStorage::setSNMPSettings(const SSNMPv3USMSessionSettings& settings) {
    const SSNMPv3USMUser& user = settings.user;
    const bool written = writeText(kUserName, user.securityName, SValueForm::Encoded) &&
                         writeText(kAuthPassPhraseName, user.authPassPhrase, SValueForm::Encoded) &&
                         writeNumber(kAuthProtocolName, user.authProtocol == SSNMPAuthProtocol::HmacSha1 ? 1 : 0) &&
                         writeText(kPrivacyPassPhraseName, user.privacyPassPhrase, SValueForm::Encoded) &&
                         writeNumber(kPrivacyProtocolName, user.privacyProtocol == SSNMPPrivacyProtocol::Aes ? 1 : 0);
    return finishWriting(written, SSNMPStoredVersion::V3);
}

SSNMPResult SQuorvelSNMPConfigStorage::setSNMPSettings(const SSNMPv2cSessionSettings& settings) {
    return finishWriting(writeText(kCommunityName, settings.community, SValueForm::Plain), SSNMPStoredVersion::V2c);
}

SSNMPResult SQuorvelSNMPConfigStorage::setSNMPSettings(const SSNMPv1SessionSettings& settings) {
    return finishWriting(writeText(kCommunityName, settings.community, SValueForm::Plain), SSNMPStoredVersion::V1);
}

void SQuorvelSNMPConfigStorage::expectVersion(SSNMPStoredVersion version) {
    if (getSNMPVersion() != version) {
        kSnmpStorageLog.warn(L"SNMPv3Storage: version is incorrect");
    }
}

SSNMPResult SQuorvelSNMPConfigStorage::getCommunity(SSNMPStoredVersion version, SString& community) {
    expectVersion(version);
    community = readText(kCommunityName, SValueForm::Plain);
    return SSNMPResult::Success;
}

// The version goes last, so that it never selects values that could not be written.
SSNMPResult SQuorvelSNMPConfigStorage::finishWriting(bool valuesAreWritten, SSNMPStoredVersion version) {
    return valuesAreWritten && writeNumber(kVersionName, static_cast<std::uint32_t>(version)) ? SSNMPResult::Success
                                                                                              : SSNMPResult::IoError;
}

SString SQuorvelSNMPConfigStorage::readText(const SString& name, SValueForm form) {
    SString text;
    CheckGetOpAndLogWarning(m_storage->getString(name, text, form), name);
    return text;
}

std::uint32_t SQuorvelSNMPConfigStorage::readNumber(const SString& name) {
    std::uint32_t number = 0;
    CheckGetOpAndLogWarning(m_storage->getUInt32(name, number), name);
    return number;
}

bool SQuorvelSNMPConfigStorage::writeText(const SString& name, const SString& text, SValueForm form) {
    return CheckSetOpAndLogWarning(m_storage->setString(name, text, form), name);
}

bool SQuorvelSNMPConfigStorage::writeNumber(const SString& name, std::uint32_t number) {
    return CheckSetOpAndLogWarning(m_storage->setUInt32(name, number), name);
}

}  // namespace QuorvelFramework::SNMPSDK2
