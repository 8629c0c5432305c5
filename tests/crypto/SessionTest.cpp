/*
 * Runs stored settings through the session interface, from key import to decryption, against a
 * known AES result and with damaged input. The fixture opens a new session for each test, and
 * UseCipher sets the mapping before a key is used.
 */
#include "crypto/Support.h"

namespace crypto {
namespace {

using Session = SessionFixture;

// NIST SP 800-38A, F.2.1, whose IV is the default of the build setting.
TEST_F(Session, EncryptsStoredSettingsWithAesCbcUnderTheFixedIv) {
    UseCipher();
    const KeyId key = Import(Hex("2b7e151628aed2a6abf7158809cf4f3c"));
    const SecureBytes plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    const SecureBytes cipher = Encrypt(key, plain);
    // The 16-byte plain text fills its block, so PKCS #7 adds a whole block of padding; that is
    // the second half of these 32 bytes.
    EXPECT_EQ(cipher, Hex("7649abac8119b246cee98e9b12e9197d8964e0b149c10b7b682e6e39aaeb731c"));
    EXPECT_EQ(Decrypt(key, cipher), plain);
}

TEST_F(Session, ADamagedValueDoesNotDisableTheSession) {
    UseCipher();
    const KeyId key = Import(Noise(16));
    const SecureBytes cipher = Encrypt(key, Text("a stored pass phrase"));
    // The 20-character text encrypts to 32 bytes. In turn: whole blocks with wrong padding, a last
    // block one byte short, and less than a single block, which gets a different result code.
    const std::pair<SecureBytes, CrALResult> damaged[] = {
        {Noise(32), CRAL_FUNCTION_FAILED},
        {ToSecureBytes(ByteView(cipher).first(31)), CRAL_FUNCTION_FAILED},
        {Noise(15), CRAL_INVALID_PARAMETER},
    };
    for (const auto& [value, result] : damaged) {
        ASSERT_EQ(C_DecryptInit(m_session, key), CRAL_OK);
        EXPECT_EQ(ResultOf(C_Decrypt, value), result);
        // A good value must still decrypt right after the failure, under the same session and key.
        EXPECT_EQ(Decrypt(key, cipher), Text("a stored pass phrase"));
    }
}

}  // namespace
}  // namespace crypto
