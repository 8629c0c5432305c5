#include <gtest/gtest.h>

#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SQuorvelSNMPConfigStorage.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "Cmn/SNMPSDK2/TestValues.h"
#include "Win/Common/ConfigurationStorage/SConfigStorageFactory.h"
#include "lab/Printer.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr wchar_t kKeyPath[] = L"Software\\TestVendor\\SNMP";

class StoredSettings : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(framework.initialize());
        RegDeleteTreeW(HKEY_CURRENT_USER, kKeyPath);
        store = SSNMPConfigStorageFactory::CreateDefault(L"TestVendor");
        ASSERT_TRUE(store);
        ASSERT_TRUE(keyless->openWithMode(std::wstring(L"HKEY_CURRENT_USER\\") + kKeyPath, SStorageMode::ReadWrite));
        v3.user = {.securityName = L"admin",
                   .securityLevel = SSNMPSecurityLevel::AuthNoPriv,
                   .privacyProtocol = SSNMPPrivacyProtocol::Aes,
                   .authPassPhrase = L"auth-s\u00E9cret",
                   .privacyPassPhrase = L"privacy-secret"};
    }

    static std::string BinaryValue(const wchar_t* name) {
        std::string bytes(256, '\0');
        DWORD size = bytes.size();
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKeyPath, name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size), 0);
        return bytes.substr(0, size);
    }

    SInitGuard framework;
    SSP<SSNMPConfigStorage> store;
    SSP<SConfigurationStorage> keyless = SConfigStorageFactory::Create(SStorageKind::Registry, nullptr);
    SSNMPv3USMSessionSettings v3;
};

TEST_F(StoredSettings, V3UserIsEncryptedAndReadsBackAtTheHighestLevel) {
    ASSERT_EQ(store->setSNMPSettings(v3), SSNMPResult::Success);
    EXPECT_EQ(store->getSNMPVersion(), SSNMPStoredVersion::V3);
    for (const wchar_t* const name : {L"Auth_Username", L"Auth_PW", L"Privacy_PW"}) {
        const std::string stored = BinaryValue(name);
        EXPECT_EQ(stored.size(), 16U);
        EXPECT_EQ(stored.find("admin"), std::string::npos);
        EXPECT_EQ(stored.find("cret"), std::string::npos);
    }

    SSNMPv3USMSessionSettings read;
    ASSERT_EQ(SSNMPConfigStorageFactory::CreateDefault(L"TestVendor")->getSNMPSettings(read), SSNMPResult::Success);
    EXPECT_EQ(read.user.securityLevel, SSNMPSecurityLevel::AuthPriv);
    EXPECT_EQ(read.user.securityName, L"admin");
    EXPECT_EQ(read.user.authProtocol, SSNMPAuthProtocol::HmacMd5);
    EXPECT_EQ(read.user.authPassPhrase, v3.user.authPassPhrase);
    EXPECT_EQ(read.user.privacyProtocol, SSNMPPrivacyProtocol::Aes);
    EXPECT_EQ(read.user.privacyPassPhrase, v3.user.privacyPassPhrase);

    SSNMPSession session;
    EXPECT_EQ(SSNMPSession::Create(session, At(L"198.18.0.10").getAddress(), store, 100, 0, true),
              SSNMPResult::SecurityError);
}

TEST_F(StoredSettings, StrangeAndMissingValuesReadAsDefaults) {
    for (const wchar_t* const name : {L"SNMP", L"Auth_Algorithm", L"Privacy_Algorithm"}) {
        ASSERT_TRUE(keyless->setUInt32(name, 5));
    }
    EXPECT_EQ(store->getSNMPVersion(), SSNMPStoredVersion::None);
    EXPECT_EQ(store->getSNMPSettings(v3), SSNMPResult::Success);
    EXPECT_EQ(v3.user.securityName, L"");
    EXPECT_EQ(v3.user.authProtocol, SSNMPAuthProtocol::HmacSha1);
    EXPECT_EQ(v3.user.privacyProtocol, SSNMPPrivacyProtocol::Des);

    SSNMPv1SessionSettings v1(L"stale", 77, 0);
    EXPECT_EQ(store->getSNMPSettings(v1), SSNMPResult::Success);
    EXPECT_EQ(v1.community, L"");
    EXPECT_EQ(v1.timeoutMs, 77U);
}

TEST_F(StoredSettings, FailedWriteLeavesTheVersionThatWorked) {
    SQuorvelSNMPConfigStorage cannotEncrypt(keyless);
    ASSERT_EQ(cannotEncrypt.setSNMPSettings(SSNMPv1SessionSettings(L"office", 0, 0)), SSNMPResult::Success);
    EXPECT_EQ(cannotEncrypt.setSNMPSettings(v3), SSNMPResult::IoError);
    EXPECT_EQ(store->getSNMPVersion(), SSNMPStoredVersion::V1);
}

TEST_F(StoredSettings, SessionSpeaksWhatIsStoredOrElseTheDefaults) {
    const lab::Printer agent({.script = "healthy"});
    const auto firstWordsOfASession = [&](bool saveDefaults) {
        SSNMPSession session;
        SSNMPPdu response;
        const NetSDK::SIPAddress address = At(agent.WideAddress()).getAddress();
        EXPECT_EQ(SSNMPSession::Create(session, address, store, 10'000, 0, saveDefaults), SSNMPResult::Success);
        EXPECT_EQ(session.sendSync(Get(L"1.3"), response), SSNMPResult::Success);
        return agent.SnmpRequests().at(agent.SnmpRequests().size() - 1);
    };
    EXPECT_EQ(firstWordsOfASession(false), "v1 public get 1.3");
    EXPECT_EQ(store->getSNMPVersion(), SSNMPStoredVersion::None);
    EXPECT_EQ(firstWordsOfASession(true), "v1 public get 1.3");
    EXPECT_EQ(store->getSNMPVersion(), SSNMPStoredVersion::V1);

    ASSERT_TRUE(keyless->setUInt32(L"SNMP", 2));
    EXPECT_EQ(firstWordsOfASession(true), "v2c public get 1.3");

    ASSERT_TRUE(keyless->setString(L"CommunityName", L""));
    SSNMPSession session;
    EXPECT_EQ(SSNMPSession::Create(session, {}, store, 100, 0, true), SSNMPResult::Misuse);
    EXPECT_EQ(SSNMPSession::Create(session, {}, nullptr, 100, 0, true), SSNMPResult::Misuse);
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
