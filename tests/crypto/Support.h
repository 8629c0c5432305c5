// Helpers of the crypto tests: byte strings, and a fixture with an open session.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crypto/cral/CrAL.h"
#include "lab/Hex.h"

namespace crypto {

inline SecureBytes Hex(std::string_view digits) {
    return ToSecureBytes(lab::Hex(digits));
}

inline SecureBytes Text(std::string_view text) {
    return ToSecureBytes(platform::AsBytes(text));
}

// The views may point at temporaries of the caller's expression, which live until the joined copy
// is returned.
inline SecureBytes Join(std::initializer_list<ByteView> pieces) {
    SecureBytes joined;
    for (const ByteView piece : pieces) {
        Append(joined, piece);
    }
    return joined;
}

// Arbitrary bytes, the same in every run.
inline SecureBytes Noise(std::size_t size, unsigned seed = 0) {
    // The size goes into the seed, so that a shorter result is not simply the start of a longer
    // one. Noise(16) seeds with 16000 and Noise(16, 1) with 16001. Equal arguments give equal
    // bytes, so a test can call again instead of keeping the value; two values that must differ
    // need different seeds or sizes.
    std::mt19937 generator(seed + 1000 * size);
    SecureBytes bytes(size);
    std::generate(bytes.begin(), bytes.end(), [&generator] { return static_cast<std::uint8_t>(generator()); });
    return bytes;
}

// Cuts data into pieces that straddle the blocks of every algorithm.
inline std::vector<ByteView> UnevenPieces(ByteView data) {
    // The cuts fall at 1, 16, 33, 38, 102, 109 and 240 bytes, then the cycle repeats. 99 bytes
    // become pieces of 1, 15, 17, 5 and 61. Empty data gives no piece, and the pieces are views
    // that need the caller's data to stay alive.
    constexpr std::size_t kSizes[] = {1, 15, 17, 5, 64, 7, 131};
    std::vector<ByteView> pieces;
    while (!data.empty()) {
        pieces.push_back(data.first(std::min(data.size(), kSizes[pieces.size() % std::size(kSizes)])));
        data = data.subspan(pieces.back().size());
    }
    return pieces;
}

// What the crypto core prints while the action runs.
template <class Action>
std::string PrintedBy(const Action& action) {
    // GoogleTest allows one capture of stdout at a time, so the action must not call PrintedBy
    // itself.
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// Gives each test an initialised library and one open session. A test first picks the algorithm
// with UseCipher or UseAsymmetric, then imports or generates a key, then calls the operations. The
// helpers that return values use EXPECT, so a test goes on after a failure in one of them.
class SessionFixture : public testing::Test {
protected:
    // The output space offered to each call; a result larger than this does not fit.
    static constexpr std::size_t kRoom = 8192;

    void SetUp() override {
        ASSERT_EQ(C_Initialize(), CRAL_OK);
        ASSERT_EQ(C_OpenSession(m_session), CRAL_OK);
    }
    // Runs even when SetUp stopped at a failed ASSERT, in which case the test body is skipped.
    void TearDown() override { C_Finalize(); }

    void UseCipher(std::uint32_t algorithm = kAlgorithmAes, std::uint32_t keyCode = kKeyCode128,
                   std::uint32_t mode = kModeCbc, std::uint32_t scheme = kSchemePkcs7) const {
        // ARIA has an engine of its own; the other algorithms go to the crypto core.
        const std::uint32_t engine = algorithm == kAlgorithmAria ? kEngineAria : kEngineCryptoCore;
        EXPECT_EQ(C_ChangeEncryptType(m_session, kEncryptTypeSymmetric), CRAL_OK);
        EXPECT_EQ(C_ChangeCryptoMapping(m_session, kMappingCipher, algorithm, mode, scheme, keyCode, engine), CRAL_OK);
    }

    void UseAsymmetric(std::uint32_t algorithm, std::uint32_t scheme = kSchemeOaep,
                       std::uint32_t rsaKeyCode = kKeyCode1024) const {
        // `rsaKeyCode` counts for RSA alone; any other algorithm gets the 160-bit code whatever
        // the caller passes.
        const std::uint32_t keyCode = algorithm == kAlgorithmRsa ? rsaKeyCode : kKeyCode160;
        EXPECT_EQ(C_ChangeEncryptType(m_session, kEncryptTypeAsymmetric), CRAL_OK);
        // Encryption, signing and verification have separate mappings, and a key pair is used for
        // all three, so they are set alike. The 0 stands where UseCipher passes the mode.
        for (const auto kind : {kMappingAsymmetric, kMappingSign, kMappingVerify}) {
            EXPECT_EQ(C_ChangeCryptoMapping(m_session, kind, algorithm, 0, scheme, keyCode, kEngineCryptoCore),
                      CRAL_OK);
        }
    }

    KeyId Import(ByteView key) const {
        KeyId id = 0;
        // With no wrapping key, the key bytes are handed over as they are.
        EXPECT_EQ(C_UnwrapKey(m_session, kNoWrappingKey, key, id), CRAL_OK);
        return id;
    }

    // The output of a call that ends in a buffer and its length, and that must succeed.
    template <class Call, class... Arguments>
    SecureBytes OutputOf(Call call, const Arguments&... arguments) const {
        SecureBytes output(kRoom);
        std::size_t length = 0;
        EXPECT_EQ(call(m_session, arguments..., output, length), CRAL_OK);
        output.resize(length);
        return output;
    }

    // The result of such a call.
    template <class Call, class... Arguments>
    CrALResult ResultOf(Call call, const Arguments&... arguments) const {
        // Checks nothing and drops the output, for calls that are expected to fail.
        SecureBytes output(kRoom);
        std::size_t length = 0;
        return call(m_session, arguments..., output, length);
    }

    // Starts with its own init, as Decrypt does, so both can be called repeatedly and after an
    // operation that failed.
    SecureBytes Encrypt(KeyId key, ByteView plain) const {
        EXPECT_EQ(C_EncryptInit(m_session, key), CRAL_OK);
        return OutputOf(C_Encrypt, plain);
    }

    SecureBytes Decrypt(KeyId key, ByteView cipher) const {
        EXPECT_EQ(C_DecryptInit(m_session, key), CRAL_OK);
        return OutputOf(C_Decrypt, cipher);
    }

    SessionHandle m_session = 0;
};

}  // namespace crypto
