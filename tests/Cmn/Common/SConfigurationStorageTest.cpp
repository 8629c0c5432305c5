#include <gtest/gtest.h>

#include "Cmn/Common/SInit.h"
#include "Cmn/CrALSDK/SCrALCryptoProvider.h"
#include "Cmn/LogCapture.h"
#include "Win/Common/ConfigurationStorage/SConfigStorageFactory.h"
#include "lab/Lab.h"
#include "platform/RegKey.h"

namespace QuorvelFramework {
namespace {

using namespace std::string_literals;
using platform::AsBytes;
using platform::RegKey;

constexpr SValueForm kEncoded = SValueForm::Encoded;
constexpr std::string_view kKey = "0123456789abcdef";
constexpr char kKeyInHex[] = "30313233343536373839616263646566";

std::string OpenSsl(const char* direction, const std::string& input) {
    return lab::Output({"openssl", "enc", direction, "-aes-128-cbc", "-K", kKeyInHex, "-iv", SCOUTWIN_CRYPTO_IV},
                       input);
}

class ConfigurationStorage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_framework.initialize());
        m_storage = SConfigStorageFactory::Create(
            SStorageKind::Registry,
            std::make_shared<CrALSDK::SCrALCryptoProvider>(AsBytes(kKey), CrALSDK::SKeySize::Bits128));
        ASSERT_TRUE(m_storage->openWithMode(L"HKEY_CURRENT_USER\\" + m_path, SStorageMode::ReadWrite));
    }

    ~ConfigurationStorage() override { RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str()); }

    std::string Stored(DWORD type) const {
        const RegKey::Value value = RegKey::Open(HKEY_CURRENT_USER, m_path).value().Read(L"value").value();
        EXPECT_EQ(value.type, type);
        return std::string(platform::AsText(value.data));
    }

    void Store(DWORD type, const std::string& bytes) const {
        ASSERT_EQ(RegKey::Create(HKEY_CURRENT_USER, m_path).value().Write(L"value", type, AsBytes(bytes)), 0);
    }

    // "failed" only if the read also left its output alone.
    std::wstring Text(SValueForm form = SValueForm::Plain) const {
        std::wstring text = L"failed";
        const bool found = m_storage->getString(L"value", text, form);
        EXPECT_EQ(found, text != L"failed");
        return text;
    }

    const std::wstring m_path = L"Software\\StorageTest";
    const LogCapture m_log;
    SInitGuard m_framework;
    SSP<SConfigurationStorage> m_storage;
};

TEST_F(ConfigurationStorage, KeepsPlainValuesInTheRegistrysOwnTypes) {
    ASSERT_TRUE(m_storage->setString(L"value", L"a\u20AC"));
    EXPECT_EQ(Stored(REG_SZ), "a\0\xAC\x20\0\0"s);
    EXPECT_EQ(Text(), L"a\u20AC");
    std::uint32_t number = 0;
    EXPECT_FALSE(m_storage->getUInt32(L"value", number));

    ASSERT_TRUE(m_storage->setUInt32(L"value", 0x81020304));
    EXPECT_EQ(Stored(REG_DWORD), "\x04\x03\x02\x81");
    EXPECT_TRUE(m_storage->getUInt32(L"value", number));
    EXPECT_EQ(number, 0x81020304);
    EXPECT_EQ(Text(), L"failed");
}

TEST_F(ConfigurationStorage, ReadsATextWithinItsLengthAndUpTo2048Bytes) {
    Store(REG_SZ, "a\0b\0"s);
    EXPECT_EQ(Text(), L"ab");
    Store(REG_SZ, "");
    EXPECT_EQ(Text(), L"");
    ASSERT_TRUE(m_storage->setString(L"value", std::wstring(1023, L'x')));
    EXPECT_EQ(Text().size(), 1023U);
    ASSERT_TRUE(m_storage->setString(L"value", std::wstring(1024, L'x')));
    EXPECT_EQ(Text(), L"failed");
    EXPECT_TRUE(m_log.contains(SLogLevel::Warn, L"Cannot get registry value"));
}

TEST_F(ConfigurationStorage, EncryptsTextsAsTerminatedUtf8ThatOpenSslDecrypts) {
    const std::pair<std::wstring, std::string> cases[] = {
        {L"", "\0"s},
        {L"fifteen letters", "fifteen letters\0"s},
        {L"p\u00E4ss \u20AC\U0001F600 phrase", "p\xC3\xA4ss \xE2\x82\xAC\xF0\x9F\x98\x80 phrase\0"s},
    };
    for (const auto& [text, utf8] : cases) {
        ASSERT_TRUE(m_storage->setString(L"value", text, kEncoded));
        EXPECT_EQ(OpenSsl("-d", Stored(REG_BINARY)), utf8);
        EXPECT_EQ(Text(kEncoded), text);
    }
}

TEST_F(ConfigurationStorage, EncryptsNumbersAsFourBigEndianBytes) {
    ASSERT_TRUE(m_storage->setUInt32(L"value", 0x01020304, kEncoded));
    EXPECT_EQ(OpenSsl("-d", Stored(REG_BINARY)), "\x01\x02\x03\x04");
    std::uint32_t number = 0;
    EXPECT_TRUE(m_storage->getUInt32(L"value", number, kEncoded));
    for (const char* other : {"123", "12345"}) {
        Store(REG_BINARY, OpenSsl("-e", other));
        EXPECT_FALSE(m_storage->getUInt32(L"value", number, kEncoded));
    }
    EXPECT_EQ(number, 0x01020304U);
}

TEST_F(ConfigurationStorage, RefusesADamagedValueAndReadsTheNext) {
    const std::string sound = OpenSsl("-e", "a secret of two blocks");
    std::string badPadding = sound;
    badPadding[15] ^= 0x40;
    for (const std::string& damaged : {badPadding, sound.substr(1), sound.substr(0, 16), ""s, OpenSsl("-e", "\xC3(")}) {
        Store(REG_BINARY, damaged);
        EXPECT_EQ(Text(kEncoded), L"failed");
        Store(REG_BINARY, sound);
        EXPECT_EQ(Text(kEncoded), L"a secret of two blocks");
    }
}

TEST_F(ConfigurationStorage, KeepsTheStoredValueWhenATextCannotBeEncoded) {
    ASSERT_TRUE(m_storage->setString(L"value", L"kept", kEncoded));
    EXPECT_FALSE(m_storage->setString(L"value", L"lone \xD800", kEncoded));

    const auto withoutProvider = SConfigStorageFactory::Create(SStorageKind::Registry, nullptr);
    ASSERT_TRUE(withoutProvider->openWithMode(m_path, SStorageMode::ReadWrite));
    EXPECT_FALSE(withoutProvider->setString(L"value", L"other", kEncoded));
    EXPECT_EQ(Text(kEncoded), L"kept");
}

TEST_F(ConfigurationStorage, AllowsOnlyWhatItWasOpenedFor) {
    EXPECT_FALSE(m_storage->setString(L"", L"text"));
    ASSERT_TRUE(m_storage->openWithMode(m_path, SStorageMode::Write));
    EXPECT_TRUE(m_storage->setString(L"value", L"text"));
    EXPECT_EQ(Text(), L"failed");
    EXPECT_TRUE(m_log.contains(SLogLevel::Error, L"Read operation is prohibited"));

    ASSERT_TRUE(m_storage->openWithMode(m_path, SStorageMode::Read));
    EXPECT_FALSE(m_storage->setUInt32(L"value", 1));
    EXPECT_TRUE(m_log.contains(SLogLevel::Error, L"Write operation is prohibited"));
    EXPECT_EQ(Text(), L"text");

    m_storage->close();
    EXPECT_EQ(Text(), L"failed");
}

TEST_F(ConfigurationStorage, CreatesAKeyUnderTheNamedRootUnlessOnlyReading) {
    const std::wstring path = L"hkey_local_machine\\" + m_path;
    EXPECT_FALSE(m_storage->openWithMode(path, SStorageMode::Read));
    EXPECT_FALSE(m_storage->isOpen() || RegKey::Open(HKEY_LOCAL_MACHINE, m_path));
    EXPECT_TRUE(m_storage->openWithMode(path, SStorageMode::ReadWrite));
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, m_path.c_str()), ERROR_SUCCESS);
}

TEST_F(ConfigurationStorage, HasNoOtherWorkingKind) {
    EXPECT_FALSE(SConfigStorageFactory::Create(SStorageKind::Null, nullptr)->openWithMode(m_path, SStorageMode::Read));
    EXPECT_EQ(SConfigStorageFactory::Create(static_cast<SStorageKind>(2), nullptr), nullptr);
}

}  // namespace
}  // namespace QuorvelFramework
