/*
 * Runs RSA encryption, decryption and signatures across a container and OpenSSL at several modulus
 * sizes. The fixture gives both sides one key: Ours loads it into the container together with a
 * scheme and returns the container, and Theirs runs one of OpenSSL's RSA operations with it.
 * OpenSSL makes a key once for a size, and the tests share it. The tests at the end generate keys
 * in the container and try containers that lack a number.
 */
#include "crypto/Oracle.h"
#include "crypto/core/Container.h"

#include <openssl/rsa.h>

namespace crypto {
namespace {

using oracle::BytesOf;
using oracle::NewNumber;
using oracle::Own;

AlgorithmId ContainerFor(int modulusBits) {
    if (modulusBits <= 1024) {
        return AlgorithmId::Rsa1024;
    }
    return modulusBits <= 2048 ? AlgorithmId::Rsa2048 : AlgorithmId::Rsa3072;
}

// One for each size, because long keys are slow to make.
RSA* KeyOf(int modulusBits) {
    static std::map<int, std::shared_ptr<RSA>> keys;
    // The map owns the key until the program ends, so the plain pointer returned below stays valid
    // and must not be freed by the caller.
    std::shared_ptr<RSA>& key = keys[modulusBits];
    if (!key) {
        key = Own(RSA_new(), RSA_free);
        const auto exponent = Own(NewNumber(Hex("010001")), BN_free);
        EXPECT_EQ(RSA_generate_key_ex(key.get(), modulusBits, exponent.get(), nullptr), 1);
    }
    return key.get();
}

// Our container and OpenSSL under one key. A modulus that is one bit short, as ours often are, shifts the PSS block.
class Rsa : public testing::TestWithParam<int> {
protected:
    const CryptoCoreContainer& Ours(RsaScheme scheme) {
        const RSA* key = m_theirs;
        // The scheme is set along with the key, so this is done afresh for each use, and a call
        // with another scheme changes the container that earlier references point to.
        EXPECT_EQ(
            m_ours->rsaSetKey(scheme, BytesOf(RSA_get0_n(key)), BytesOf(RSA_get0_e(key)), BytesOf(RSA_get0_d(key))),
            KVRT_OK);
        return *m_ours;
    }

    SecureBytes Theirs(decltype(RSA_public_encrypt) operation, ByteView input, int padding) {
        SecureBytes output(m_size);
        const int length = operation(static_cast<int>(input.size()), input.data(), output.data(), m_theirs, padding);
        EXPECT_GE(length, 0);
        // Failure is -1, which would turn into a huge size without the max.
        output.resize(std::max(length, 0));
        return output;
    }

    CoreResult Verdict(RsaScheme scheme, ByteView digest, ByteView signature) {
        CoreResult verdict = KVRT_ERR_MEMORY;
        // A signature that does not match still returns KVRT_OK here; the mismatch is in the
        // verdict.
        EXPECT_EQ(Ours(scheme).verify(digest, signature, verdict), KVRT_OK);
        return verdict;
    }

    SecureBytes Signature(RsaScheme scheme, ByteView digest) {
        SecureBytes signature;
        EXPECT_EQ(Ours(scheme).sign(digest, signature), KVRT_OK);
        return signature;
    }

    const std::size_t m_size = BytesForBits(GetParam());
    ContainerPtr m_ours = create_CryptoCoreContainer(ContainerFor(GetParam()));
    RSA* m_theirs = KeyOf(GetParam());
};

INSTANTIATE_TEST_SUITE_P(ModulusBits, Rsa, testing::Values(1023, 1024));
#ifndef _WIN32  // The lab's emulator runs 32-bit code several times slower.
INSTANTIATE_TEST_SUITE_P(LongModulusBits, Rsa, testing::Values(2048, 3072));
#endif

TEST_P(Rsa, PaddedMessagesCrossToOpenSslAndBackExactly) {
    // The overhead of OAEP with SHA-1 is 2 * 20 + 2 = 42 bytes, and that of v1.5 is 3 fixed bytes
    // and at least 8 of padding. With 128 bytes that leaves 86 and 117.
    const std::tuple<RsaScheme, int, std::size_t> schemes[] = {
        {RsaScheme::Oaep, RSA_PKCS1_OAEP_PADDING, m_size - 42},
        {RsaScheme::Pkcs1v15, RSA_PKCS1_PADDING, m_size - 11},
    };
    for (const auto& [scheme, padding, longest] : schemes) {
        SecureBytes output;
        for (const SecureBytes& message : {Hex("00"), Hex("0000ab00"), Noise(longest)}) {
            EXPECT_EQ(Ours(scheme).rsaEncrypt(message, output), KVRT_OK);
            EXPECT_EQ(Theirs(RSA_private_decrypt, output, padding), message);
            EXPECT_EQ(Ours(scheme).rsaDecrypt(Theirs(RSA_public_encrypt, message, padding), output), KVRT_OK);
            EXPECT_EQ(output, message);
        }
        EXPECT_EQ(Ours(scheme).rsaEncrypt(Noise(longest + 1), output), KVRT_ERR_TOO_LONG);
    }
}

TEST_P(Rsa, RawResultsComeWithoutLeadingZeros) {
    // OpenSSL's raw mode wants input as long as the modulus, hence the zeros; ours gives back the
    // two bytes that count.
    const SecureBytes small = Join({SecureBytes(m_size - 2), Hex("0102")});
    SecureBytes output;
    EXPECT_EQ(Ours(RsaScheme::None).rsaDecrypt(Theirs(RSA_public_encrypt, small, RSA_NO_PADDING), output), KVRT_OK);
    EXPECT_EQ(output, Hex("0102"));
    EXPECT_EQ(Ours(RsaScheme::None).rsaEncrypt(Theirs(RSA_private_decrypt, small, RSA_NO_PADDING), output), KVRT_OK);
    EXPECT_EQ(output, Hex("0102"));
    // Raw verification goes by value: 000102 and 0102 are the same number.
    EXPECT_EQ(Verdict(RsaScheme::None, Hex("000102"), Signature(RsaScheme::None, Hex("0102"))), KVRT_OK);
    EXPECT_EQ(Verdict(RsaScheme::None, Hex("0103"), Signature(RsaScheme::None, Hex("0102"))), KVRT_ERR_VERIFY);
}

TEST_P(Rsa, RefusesInputThatDoesNotSuitTheKeyOrScheme) {
    // The modulus is the smallest value that is out of range. Encryption and decryption refuse it
    // with an error, verification with a failing verdict.
    const SecureBytes modulus = BytesOf(RSA_get0_n(m_theirs));
    SecureBytes output;
    EXPECT_EQ(Ours(RsaScheme::None).rsaEncrypt(modulus, output), KVRT_ERR_TOO_LONG);
    EXPECT_EQ(Ours(RsaScheme::None).rsaDecrypt(modulus, output), KVRT_ERR_TOO_LONG);
    EXPECT_EQ(Verdict(RsaScheme::None, Hex("00"), modulus), KVRT_ERR_VERIFY);
    EXPECT_EQ(Ours(RsaScheme::Pkcs1v15Sign).rsaEncrypt(Noise(5), output), KVRT_ERR_PARAMETER);
    EXPECT_EQ(Ours(RsaScheme::Oaep).sign(Noise(20), output), KVRT_ERR_PARAMETER);
    EXPECT_EQ(Ours(RsaScheme::Oaep).rsaDecrypt(Theirs(RSA_public_encrypt, Noise(5), RSA_PKCS1_PADDING), output),
              KVRT_ERR_PARAMETER);

    // 00 02, seven padding bytes, 00 and then data fill the block exactly; the standard asks for
    // at least eight padding bytes.
    const SecureBytes sevenPaddingBytes = Join({Hex("00021111111111111100"), Noise(m_size - 10)});
    EXPECT_EQ(
        Ours(RsaScheme::Pkcs1v15).rsaDecrypt(Theirs(RSA_public_encrypt, sevenPaddingBytes, RSA_NO_PADDING), output),
        KVRT_ERR_PARAMETER);
}

TEST_P(Rsa, PssSignaturesCrossToOpenSslAndBack) {
    const SecureBytes digest = Noise(20);
    SecureBytes encoded = Theirs(RSA_public_decrypt, Signature(RsaScheme::Pss, digest), RSA_NO_PADDING);
    // OpenSSL is told to expect a salt of exactly 20 bytes, the length that ours signs with. The
    // loop shows that verification takes other lengths as well, even no salt.
    EXPECT_EQ(RSA_verify_PKCS1_PSS(m_theirs, digest.data(), EVP_sha1(), encoded.data(), 20), 1);
    for (const int saltSize : {0, 20, 50}) {
        ASSERT_EQ(RSA_padding_add_PKCS1_PSS(m_theirs, encoded.data(), digest.data(), EVP_sha1(), saltSize), 1);
        const SecureBytes signature = Theirs(RSA_private_encrypt, encoded, RSA_NO_PADDING);
        EXPECT_EQ(Verdict(RsaScheme::Pss, digest, signature), KVRT_OK);
        EXPECT_EQ(Verdict(RsaScheme::Pss, Noise(20, 1), signature), KVRT_ERR_VERIFY);
    }
}

TEST_P(Rsa, V15SignaturesCrossToOpenSslAndCannotBeForged) {
    const SecureBytes digest = Noise(20);
    SecureBytes signature(m_size);
    unsigned length = 0;
    ASSERT_EQ(RSA_sign(NID_sha1, digest.data(), digest.size(), signature.data(), &length, m_theirs), 1);
    // This padding has no random part, so the signatures are equal as numbers; the trip through a
    // BIGNUM leaves leading zeros out of the comparison.
    EXPECT_EQ(Signature(RsaScheme::Pkcs1v15Sign, digest), BytesOf(Own(NewNumber(signature), BN_free).get()));
    EXPECT_EQ(Verdict(RsaScheme::Pkcs1v15Sign, digest, signature), KVRT_OK);
    EXPECT_EQ(Verdict(RsaScheme::Pkcs1v15Sign, Noise(20, 1), signature), KVRT_ERR_VERIFY);
    EXPECT_EQ(Verdict(RsaScheme::Pkcs1v15Sign, digest, Hex("01")), KVRT_ERR_PARAMETER);

    // Opening the signature gives the 35 bytes of the SHA-1 DigestInfo. With 40 more behind them
    // and padded anew, the block starts correctly, so the check has to cover its end too.
    const SecureBytes trailingBytes = Join({Theirs(RSA_public_decrypt, signature, RSA_PKCS1_PADDING), Noise(40)});
    EXPECT_EQ(Verdict(RsaScheme::Pkcs1v15Sign, digest, Theirs(RSA_private_encrypt, trailingBytes, RSA_PKCS1_PADDING)),
              KVRT_ERR_VERIFY);
}

TEST_P(Rsa, SignsDigestsOfOtherLengths) {
    for (const RsaScheme scheme : {RsaScheme::Pss, RsaScheme::Pkcs1v15Sign}) {
        for (const std::size_t size : {16, 32}) {
            EXPECT_EQ(Verdict(scheme, Noise(size), Signature(scheme, Noise(size))), KVRT_OK);
        }
    }
}

void ExpectWorkingKey(ByteView n, ByteView e, ByteView d) {
    const auto key = Own(RSA_new(), RSA_free);
    RSA_set0_key(key.get(), NewNumber(n), NewNumber(e), NewNumber(d));
    EXPECT_GE(RSA_bits(key.get()), 511);
    // The leading 01 keeps the value below 2^505, and so below a modulus of 511 bits or more,
    // which raw RSA requires.
    const SecureBytes message = Join({Hex("01"), Noise(63)});
    SecureBytes data(message.size());
    ASSERT_EQ(RSA_public_encrypt(64, message.data(), data.data(), key.get(), RSA_NO_PADDING), 64);
    ASSERT_EQ(RSA_private_decrypt(64, data.data(), data.data(), key.get(), RSA_NO_PADDING), 64);
    EXPECT_EQ(data, message);
}

TEST(RsaKeys, GeneratedOnesWorkInOpenSsl) {
    const ContainerPtr rsa = create_CryptoCoreContainer(AlgorithmId::Rsa512);
    SecureBytes n;
    SecureBytes e;
    SecureBytes d;
    ASSERT_EQ(rsa->rsaGenerateKey(RsaScheme::Oaep, n, e, d), KVRT_OK);
    EXPECT_TRUE(n.size() == 64 && e.size() == 64 && d.size() == 64);
    ExpectWorkingKey(n, e, d);
    ASSERT_EQ(rsa->rsaGenerateKeyWithE(RsaScheme::Oaep, Hex("03"), n, d), KVRT_OK);
    ExpectWorkingKey(n, Hex("03"), d);
    // 4 shares the factor 2 with (p - 1)(q - 1), so it has no inverse to serve as d.
    EXPECT_EQ(rsa->rsaGenerateKeyWithE(RsaScheme::Oaep, Hex("04"), n, d), KVRT_ERR_PARAMETER);
    EXPECT_EQ(rsa->rsaSetKey(RsaScheme::Oaep, Noise(65), e, d), KVRT_ERR_TOO_LONG);
}

TEST(PublicKeyContainers, FailWithoutTheNumbersThatTheyNeed) {
    SecureBytes output;
    const ContainerPtr rsa = create_CryptoCoreContainer(AlgorithmId::Rsa512);
    // The modulus alone is accepted; the missing e and d come to light when an operation needs
    // them.
    ASSERT_EQ(rsa->rsaSetKey(RsaScheme::None, SecureBytes(64, 0xFF), {}, {}), KVRT_OK);
    EXPECT_EQ(rsa->rsaEncrypt(Noise(5), output), KVRT_ERR_NULL);
    EXPECT_EQ(rsa->sign(Noise(20), output), KVRT_ERR_NULL);

    const ContainerPtr dsa = create_CryptoCoreContainer(AlgorithmId::Dsa);
    EXPECT_EQ(dsa->dsaGenerateKey(output, output), KVRT_ERR_NULL);

    const ContainerPtr ecdsa = create_CryptoCoreContainer(AlgorithmId::Ecdsa);
    // The missing curve is reported as KVRT_ERR_PARAMETER, and a missing key, once the curve is
    // set, as KVRT_ERR_NULL.
    EXPECT_EQ(ecdsa->ecGenerateKey(output, output, output), KVRT_ERR_PARAMETER);
    ASSERT_EQ(ecdsa->ecSetCurve(160, *FindCurve(kCurveSecp160r1)), KVRT_OK);
    EXPECT_EQ(ecdsa->sign(Noise(20), output), KVRT_ERR_NULL);
}

}  // namespace
}  // namespace crypto
