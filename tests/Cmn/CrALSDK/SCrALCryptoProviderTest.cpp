#include "Cmn/CrALSDK/SCrALCryptoProvider.h"

#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "Cmn/Common/SInit.h"
#include "Cmn/LogCapture.h"
#include "crypto/cral/CrAL.h"
#include "lab/Lab.h"
#include "platform/Bytes.h"

namespace QuorvelFramework::CrALSDK {
namespace {

using platform::Bytes;

const Bytes kKey(16, 0x5A);
constexpr char kKeyInHex[] = "5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a";

bool RoundTrips(SCryptoProvider& provider, const Bytes& plain) {
    Bytes encoded;
    Bytes decoded;
    return provider.encodeData(plain, encoded) && encoded.size() == (plain.size() / 16 + 1) * 16 &&
           provider.decodeData(encoded, decoded) && decoded == plain;
}

TEST(CryptoProvider, RefusesEverythingWhenBuiltBeforeTheFrameworkStarted) {
    const LogCapture log;
    SCrALCryptoProvider provider(kKey, SKeySize::Bits128);
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    Bytes out;
    EXPECT_FALSE(provider.encodeData(kKey, out));
    EXPECT_FALSE(provider.decodeData(kKey, out));
    EXPECT_THAT(log.lines(),
                testing::ElementsAre(L"SCrALSessionInstance::open: C_OpenSession failed: CrAL not initialized",
                                     L"Cannot open CrAL session", L"Problem was in initialization time",
                                     L"Problem was in initialization time"));
}

TEST(CryptoProvider, NeedsAKeyOfTheSizeNamed) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    const LogCapture log;
    EXPECT_FALSE(SCrALCryptoProvider(kKey, SKeySize::Bits256).isInitialized());
    EXPECT_TRUE(log.contains(SLogLevel::Error, L"Cannot initialize CrALKey"));
    SCrALCryptoProvider provider(Bytes(32, 1), SKeySize::Bits256);
    EXPECT_TRUE(RoundTrips(provider, kKey));
}

TEST(CryptoProvider, GivesBackItsKeyAndThenItsSession) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    const LogCapture log;
    // More than the sessions that can be open at once.
    for (int count = 0; count < 200; ++count) {
        ASSERT_TRUE(SCrALCryptoProvider(kKey, SKeySize::Bits128).isInitialized());
    }
    EXPECT_THAT(log.lines(), testing::IsEmpty());

    // The key store refuses to save itself while it holds no key.
    crypto::SessionHandle session = 0;
    ASSERT_EQ(crypto::C_OpenSession(session), crypto::CRAL_OK);
    const std::filesystem::path keys = std::filesystem::temp_directory_path() / "GivenBackKeys";
    {
        const SCrALCryptoProvider provider(kKey, SKeySize::Bits128);
        EXPECT_EQ(crypto::C_SaveKeyStore(session, keys), crypto::CRAL_OK);
    }
    EXPECT_EQ(crypto::C_SaveKeyStore(session, keys), crypto::CRAL_FUNCTION_FAILED);
    EXPECT_EQ(crypto::C_CloseSession(session), crypto::CRAL_OK);
    std::filesystem::remove(keys);
}

TEST(CryptoProvider, ServesSeveralThreadsAtOnce) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    SCrALCryptoProvider provider(kKey, SKeySize::Bits128);
    std::atomic<int> failures = 0;
    {
        std::vector<std::jthread> threads;
        for (std::uint8_t thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&, thread] {
                for (std::size_t size = 1; size <= 600; ++size) {
                    failures += RoundTrips(provider, Bytes(size, thread)) ? 0 : 1;
                }
            });
        }
    }
    EXPECT_EQ(failures, 0);
}

// Nothing is encoded as OpenSSL pads it: one block, which decodes to nothing again.
TEST(CryptoProvider, EncodesEveryLengthFromNothingOn) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    SCrALCryptoProvider provider(kKey, SKeySize::Bits128);
    Bytes encoded;
    ASSERT_TRUE(provider.encodeData({}, encoded));
    const std::string openSsl =
        lab::Output({"openssl", "enc", "-e", "-aes-128-cbc", "-K", kKeyInHex, "-iv", SCOUTWIN_CRYPTO_IV}, "");
    EXPECT_EQ(platform::AsText(encoded), openSsl);
    Bytes decoded(3, 1);
    EXPECT_TRUE(provider.decodeData(encoded, decoded));
    EXPECT_TRUE(decoded.empty());
    for (const std::size_t size : {0, 1, 15, 16, 17}) {
        EXPECT_TRUE(RoundTrips(provider, Bytes(size, 7))) << size;
    }
}

// Decoding reports a failure of the cipher in the words of encoding.
TEST(CryptoProvider, RefusesToDecodeWhatNoEncodingGives) {
    SInitGuard framework;
    ASSERT_TRUE(framework.initialize());
    SCrALCryptoProvider provider(kKey, SKeySize::Bits128);
    Bytes damaged;
    ASSERT_TRUE(provider.encodeData(Bytes(20, 7), damaged));
    damaged[15] ^= 1;  // the last byte of the padding, in the block that holds it
    for (const Bytes& encoded : {Bytes(15, 7), damaged}) {
        const LogCapture log;
        Bytes out(3, 1);
        EXPECT_FALSE(provider.decodeData(encoded, out));
        EXPECT_EQ(out, Bytes(3, 1));
        EXPECT_TRUE(log.contains(SLogLevel::Error, L"Cannot encrypt error: UNKNOWN")) << encoded.size();
        EXPECT_FALSE(log.contains(L"Cannot decrypt")) << encoded.size();
    }
}

}  // namespace
}  // namespace QuorvelFramework::CrALSDK
