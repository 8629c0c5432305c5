// Sizes that take too long under the lab's emulator, so that only the native build runs them.
#include "crypto/Oracle.h"
#include "crypto/core/Sha2.h"

namespace crypto {
namespace {

template <class Hash>
void CheckLongMessage(const char* name) {
    // From here on the count of bits needs more than 32 bits.
    constexpr std::size_t kSize = std::size_t{1} << 29;
    // An odd length, so that the pieces start at shifting offsets within a hash block. 512 of them
    // make 2^29 + 512 bytes, just past the limit.
    const SecureBytes piece = Noise((1 << 20) + 1);
    const auto theirs = oracle::Own(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    ASSERT_EQ(EVP_DigestInit(theirs.get(), EVP_get_digestbyname(name)), 1);
    Hash ours;
    for (std::size_t size = 0; size < kSize; size += piece.size()) {
        ours.Update(piece);
        EVP_DigestUpdate(theirs.get(), piece.data(), piece.size());
    }
    typename Hash::Digest expected{};
    ASSERT_EQ(EVP_DigestFinal(theirs.get(), expected.data(), nullptr), 1);
    EXPECT_EQ(ours.Final(), expected);
}

TEST(FullSize, Sha256) {
    CheckLongMessage<Sha256>("SHA256");
}
TEST(FullSize, Sha512) {
    CheckLongMessage<Sha512>("SHA512");
}

using FullSizeSession = SessionFixture;

TEST_F(FullSizeSession, GeneratesAndUsesA2048BitRsaPair) {
    // Comes before the generation, which takes no key size and so has to find it in the session's
    // mapping.
    UseAsymmetric(kAlgorithmRsa, kSchemeOaep, kKeyCode2048);
    KeyId pair = 0;
    ASSERT_EQ(C_GenerateKeyPair(m_session, pair), CRAL_OK);
    // The exported key comes back under a second id. Encryption and verification use that id,
    // decryption and signing use the pair, so the exported form is tested too.
    const KeyId publicKey = Import(OutputOf(C_WrapKey, kNoWrappingKey, pair));

    // OAEP takes two hash lengths and two bytes of the 256-byte modulus: 2 * 20 + 2 = 42 with a
    // 20-byte hash, which leaves 214.
    const SecureBytes longestMessage = Noise(256 - 42);
    EXPECT_EQ(Decrypt(pair, Encrypt(publicKey, longestMessage)), longestMessage);
    ASSERT_EQ(C_SignInit(m_session, pair), CRAL_OK);
    const SecureBytes signature = OutputOf(C_Sign, longestMessage);
    ASSERT_EQ(C_VerifyInit(m_session, publicKey), CRAL_OK);
    EXPECT_EQ(C_Verify(m_session, longestMessage, signature), CRAL_OK);
}

}  // namespace
}  // namespace crypto
