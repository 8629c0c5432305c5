/*
 * Checks DSA parameters, keys and signatures by handing them between a container and OpenSSL. The
 * fixture keeps the two sides under one key: a test calls Generate first, which makes the numbers
 * in the container and copies them to OpenSSL, and then signs on one side and verifies on the
 * other. A separate test feeds MakeSignaturePair scripted nonces to reach the draws that it has to
 * reject.
 */
#include "crypto/Oracle.h"
#include "crypto/core/Container.h"
#include "crypto/core/SignaturePair.h"

#include <openssl/dsa.h>

namespace crypto {
namespace {

using oracle::BytesOf;
using oracle::NewNumber;
using oracle::Own;

class Dsa : public testing::Test {
protected:
    void Generate(unsigned sizeIndex) {
        SecureBytes p, g, y, x;
        ASSERT_EQ(m_ours->dsaGenerateParams(sizeIndex, p, m_q, g), KVRT_OK);
        ASSERT_EQ(m_ours->dsaGenerateKey(y, x), KVRT_OK);
        // Both set0 calls take ownership of the new numbers, so nothing here frees them.
        DSA_set0_pqg(m_theirs.get(), NewNumber(p), NewNumber(m_q), NewNumber(g));
        DSA_set0_key(m_theirs.get(), NewNumber(y), NewNumber(x));
    }

    ContainerPtr m_ours = create_CryptoCoreContainer(AlgorithmId::Dsa);
    std::unique_ptr<DSA, void (*)(DSA*)> m_theirs = Own(DSA_new(), DSA_free);
    SecureBytes m_q;
};

TEST_F(Dsa, GeneratesParametersThatOpenSslFindsSound) {
    Generate(2);
    const BIGNUM* p = DSA_get0_p(m_theirs.get());
    const BIGNUM* q = DSA_get0_q(m_theirs.get());
    const auto scratch = Own(BN_CTX_new(), BN_CTX_free);
    const auto power = Own(BN_new(), BN_free);
    EXPECT_EQ(BN_num_bits(p), 640);
    EXPECT_EQ(BN_num_bits(q), 160);
    EXPECT_EQ(BN_check_prime(p, scratch.get(), nullptr), 1);
    EXPECT_EQ(BN_check_prime(q, scratch.get(), nullptr), 1);
    BN_mod_exp(power.get(), DSA_get0_g(m_theirs.get()), q, p, scratch.get());
    // q is prime, so g^q = 1 with g other than 1 means that the order of g is exactly q.
    EXPECT_TRUE(BN_is_one(power.get()) && !BN_is_one(DSA_get0_g(m_theirs.get())));
    EXPECT_EQ(m_ours->dsaGenerateParams(9, m_q, m_q, m_q), KVRT_ERR_PARAMETER);
}

TEST_F(Dsa, SignaturesCrossToOpenSslAndBack) {
    Generate(0);
    SecureBytes signature;
    CoreResult verdict = KVRT_ERR_MEMORY;
    for (const int size : {16, 20, 32}) {
        const SecureBytes digest = Noise(size);
        const auto pair = Own(DSA_do_sign(digest.data(), size, m_theirs.get()), DSA_SIG_free);
        const BIGNUM* r = nullptr;
        const BIGNUM* s = nullptr;
        DSA_SIG_get0(pair.get(), &r, &s);
        EXPECT_EQ(m_ours->verify(digest, Join({BytesOf(r, 20), BytesOf(s, 20)}), verdict), KVRT_OK);
        EXPECT_EQ(verdict, KVRT_OK) << size;

        ASSERT_EQ(m_ours->sign(digest, signature), KVRT_OK);
        DSA_SIG_set0(pair.get(), NewNumber(ByteView(signature).first(20)), NewNumber(ByteView(signature).subspan(20)));
        EXPECT_EQ(DSA_do_verify(digest.data(), size, pair.get(), m_theirs.get()), 1) << size;
    }
    // Here a mismatch is a successful call with a failing verdict, whereas the ECDSA container
    // returns KVRT_ERR_VERIFY from the call as well.
    EXPECT_EQ(m_ours->verify(Noise(32, 1), signature, verdict), KVRT_OK);
    EXPECT_EQ(verdict, KVRT_ERR_VERIFY);

    const ByteView half = ByteView(signature).first(20);
    // r and s must lie from 1 to q - 1; these try r = q, r = 0 and s = 0.
    for (const SecureBytes& bad : {Join({m_q, half}), Join({SecureBytes(20), half}), Join({half, SecureBytes(20)})}) {
        EXPECT_EQ(m_ours->verify(Noise(20), bad, verdict), KVRT_ERR_ARITHMETIC);
    }
    EXPECT_EQ(m_ours->verify(Noise(20), Noise(39), verdict), KVRT_ERR_PARAMETER);
}

TEST(SignaturePair, DrawsAgainForAZeroROrS) {
    // Modulo 11, with the key 2 and the digest 3: a commitment of 22 gives r = 0, and one of 4 gives s = 0.
    std::vector<KVRT_BN::Word> commitments = {5, 4, 22};
    // Commitments are taken from the back, so 5 comes last and is kept: r = 5, and s is (3 + 2 *
    // 5) / 7. Modulo 11 that is 2 times 8, the inverse of 7, or 16 = 5.
    const auto draw = [&commitments](KVRT_BN& nonce, KVRT_BN& commitment) {
        nonce = KVRT_BN(7);
        commitment = KVRT_BN(commitments.back());
        commitments.pop_back();
        return KVRT_OK;
    };
    SecureBytes signature;
    ASSERT_EQ(MakeSignaturePair(Hex("03"), KVRT_BN(2), KVRT_BN(11), draw, signature), KVRT_OK);
    EXPECT_EQ(signature, Join({SecureBytes(19), Hex("05"), SecureBytes(19), Hex("05")}));
}

}  // namespace
}  // namespace crypto
