/*
 * Holds the curve arithmetic, ECDSA and ECDH against OpenSSL, used as an oracle for the same
 * curves and numbers. Points from both sides are flattened to x followed by y, with no bytes for
 * infinity, so one comparison covers the coordinates and the absent case. The arithmetic tests
 * call the KVRT functions on an ECContext directly, while the signature and secret tests go
 * through a container. A container needs its curve before it can make a key, and a key before it
 * can sign or verify.
 */
#include "crypto/Oracle.h"
#include "crypto/core/Container.h"
#include "crypto/core/ECKeys.h"

#include <openssl/ec.h>

namespace crypto {
namespace {

using oracle::BytesOf;
using oracle::NewNumber;
using oracle::Own;

ECContext Curve(std::uint32_t id = kCurveSecp160r1) {
    ECContext curve;
    EC_setCurve(curve, 160, *FindCurve(id));
    return curve;
}

ContainerPtr ContainerOnCurve(AlgorithmId id) {
    ContainerPtr container = create_CryptoCoreContainer(id);
    container->ecSetCurve(160, *FindCurve(kCurveSecp160r1));
    return container;
}

// x followed by y; empty for the point at infinity.
SecureBytes Coordinates(const ECPoint& point, std::size_t size = kECNumberSize) {
    return point.absent ? SecureBytes() : Join({KVRT_BNToBytes(point.x, size), KVRT_BNToBytes(point.y, size)});
}

// The same for OpenSSL's k * G, or its k * point.
SecureBytes TheirMultiple(const KVRT_BN& k, ByteView point = {}, int curveName = NID_secp160r1) {
    const auto group = Own(EC_GROUP_new_by_curve_name(curveName), EC_GROUP_free);
    // Starts as the generator, so an empty point argument means k * G; otherwise the decoding
    // below overwrites it.
    const auto product = Own(EC_POINT_dup(EC_GROUP_get0_generator(group.get()), group.get()), EC_POINT_free);
    SecureBytes encoded = Join({Hex("04"), point});
    EXPECT_TRUE(point.empty() ||
                EC_POINT_oct2point(group.get(), product.get(), encoded.data(), encoded.size(), nullptr));
    EC_POINT_mul(group.get(), product.get(), nullptr, product.get(), Own(NewNumber(SignificantBytes(k)), BN_free).get(),
                 nullptr);
    encoded.resize(64);
    encoded.resize(EC_POINT_point2oct(group.get(), product.get(), POINT_CONVERSION_UNCOMPRESSED, encoded.data(),
                                      encoded.size(), nullptr));
    // Drops the byte that tells the form. Infinity is encoded as a single zero byte, so it becomes
    // empty here, like an absent point in Coordinates.
    return ToSecureBytes(ByteView(encoded).subspan(1));
}

TEST(Curves, RecodedScalarsEvaluateBack) {
    for (std::uint32_t k = 0; k <= 10000; ++k) {
        RecodedScalar recoded;
        ASSERT_EQ(KVRT_recodeScalar(recoded, KVRT_BN(k), kECWindowWidth), KVRT_OK);
        std::int64_t value = 0;
        for (const int entry : recoded.entries) {
            ASSERT_TRUE(entry == 0 || (entry % 2 != 0 && std::abs(entry) <= 15)) << k;
            // A zero stands for a doubling and another entry is added, most significant first: 1,
            // five zeros and -1 would run 1, 32, 31.
            value += entry == 0 ? value : entry;
        }
        ASSERT_EQ(value, k);
    }
}

TEST(Curves, MultiplesAgreeWithOpenSsl) {
    for (const auto& [id, name] :
         {std::pair(kCurveSecp160r1, NID_secp160r1), std::pair(kCurveP192, NID_X9_62_prime192v1)}) {
        const ECContext curve = Curve(id);
        const KVRT_BN one(1);
        for (const KVRT_BN& k :
             {KVRT_BN(), one, KVRT_BN(2), KVRT_BN(31), KVRT_subBN(curve.n, one), curve.n, KVRT_addBN(curve.n, one),
              KVRT_bytesToBN(SecureBytes(20, 0xFF)), KVRT_bytesToBN(Noise(20)), KVRT_bytesToBN(Noise(19))}) {
            // Zero and n give infinity: the expected bytes are then empty, and ours has to say so
            // and leave the product absent. n + 1 has to come round to G.
            const SecureBytes expected = TheirMultiple(k, {}, name);
            ECPoint product;
            EXPECT_EQ(KVRT_multiplyECPoint(curve, product, curve.g, k), expected.empty() ? KVRT_ERR_INFINITY : KVRT_OK);
            EXPECT_EQ(Coordinates(product, FindCurve(id)->p.size()), expected);
        }
    }
}

TEST(Curves, SumsOfMultiplesAgreeWithOpenSslAlsoWhereTheyDoubleOrCancel) {
    const ECContext curve = Curve();
    const KVRT_BN large = KVRT_bytesToBN(Noise(20));
    const KVRT_BN small = KVRT_bytesToBN(Noise(7));
    // Equal factors make the two summands the same point, where the formula for adding distinct
    // points would divide by zero and a doubling is needed. The last pair adds up to n, so the
    // summands cancel to infinity, and the zero factor makes infinity a summand.
    const std::pair<KVRT_BN, KVRT_BN> factors[] = {
        {large, small}, {small, large}, {KVRT_BN(), large}, {large, large}, {large, KVRT_subBN(curve.n, large)},
    };
    for (const auto& [u1, u2] : factors) {
        const SecureBytes expected = TheirMultiple(KVRT_addBN(u1, u2));
        ECPoint first;
        ECPoint second;
        KVRT_multiplyAddECPoints(curve, first, u1, curve.g, u2, curve.g);
        EXPECT_EQ(Coordinates(first), expected);
        KVRT_multiplyECPoint(curve, first, curve.g, u1);
        KVRT_multiplyECPoint(curve, second, curve.g, u2);
        EXPECT_EQ(Coordinates(KVRT_addECPointsAffine(curve, first, second)), expected);
    }
}

TEST(Curves, APointWithXZeroIsAnOrdinaryPoint) {
    // p is 3 modulo 4, so the square root of b is its (p + 1) / 4th power.
    const ECContext curve = Curve();
    // x stays zero, which leaves y^2 = b as the curve equation. The exponent works as in this
    // small case: modulo 7, (7 + 1) / 4 = 2, and 2^2 = 4 is a root of 2, since 16 = 2.
    ECPoint point;
    KVRT_modExpBN(point.y, curve.b, KVRT_shiftRightBN(KVRT_addBN(curve.p, KVRT_BN(1)), 2), curve.p);
    ASSERT_TRUE(IsOnCurve(curve, point));
    ECPoint product;
    EXPECT_EQ(KVRT_multiplyECPoint(curve, product, point, KVRT_BN(12345)), KVRT_OK);
    EXPECT_EQ(Coordinates(product), TheirMultiple(KVRT_BN(12345), Coordinates(point)));
}

TEST(Ecdsa, SignaturesCrossToOpenSslAndBack) {
    const ContainerPtr ours = ContainerOnCurve(AlgorithmId::Ecdsa);
    SecureBytes d, x, y, signature;
    ASSERT_EQ(ours->ecGenerateKey(d, x, y), KVRT_OK);
    const auto theirs = Own(EC_KEY_new_by_curve_name(NID_secp160r1), EC_KEY_free);
    const SecureBytes point = Join({Hex("04"), x, y});
    EC_KEY_oct2priv(theirs.get(), d.data(), d.size());
    EC_KEY_oct2key(theirs.get(), point.data(), point.size(), nullptr);
    ASSERT_EQ(EC_KEY_check_key(theirs.get()), 1);

    CoreResult verdict = KVRT_ERR_MEMORY;
    for (const int size : {16, 20, 32}) {
        const SecureBytes digest = Noise(size);
        // The order of secp160r1 has 161 bits, and OpenSSL would use that many of a longer digest.
        // Ours goes by the first 20 bytes, so OpenSSL gets no more than those.
        const int signedSize = std::min(size, 20);
        const auto pair = Own(ECDSA_do_sign(digest.data(), signedSize, theirs.get()), ECDSA_SIG_free);
        signature = Join({BytesOf(ECDSA_SIG_get0_r(pair.get()), 20), BytesOf(ECDSA_SIG_get0_s(pair.get()), 20)});
        EXPECT_EQ(ours->verify(digest, signature, verdict), KVRT_OK) << size;
        EXPECT_EQ(verdict, KVRT_OK);

        ASSERT_EQ(ours->sign(digest, signature), KVRT_OK);
        ECDSA_SIG_set0(pair.get(), NewNumber(ByteView(signature).first(20)),
                       NewNumber(ByteView(signature).subspan(20)));
        EXPECT_EQ(ECDSA_do_verify(digest.data(), signedSize, pair.get(), theirs.get()), 1) << size;
    }
    EXPECT_EQ(ours->verify(Noise(32, 1), signature, verdict), KVRT_ERR_VERIFY);
    EXPECT_EQ(verdict, KVRT_ERR_VERIFY);
    // An r of zero is out of range, and 39 bytes are one short of r and s; both are refused as
    // input instead of counting as a mismatch.
    EXPECT_EQ(ours->verify(Noise(32), Join({SecureBytes(20), x}), verdict), KVRT_ERR_PARAMETER);
    EXPECT_EQ(ours->verify(Noise(32), Noise(39), verdict), KVRT_ERR_PARAMETER);

    SecureBytes another;
    ours->sign(Noise(32), another);
    EXPECT_NE(another, signature);
}

TEST(Ecdsa, NothingVerifiesWithoutAPublicKey) {
    // With the key taken for infinity, (x of G, digest) would be a valid signature.
    const SecureBytes digest = Noise(20);
    CoreResult verdict = KVRT_OK;
    // With s equal to the digest e, u1 = e / s = 1, so the sum would be G plus infinity, and its x
    // is the r given here. The verdict starts as KVRT_OK to show that a refusal overwrites it.
    EXPECT_EQ(
        ContainerOnCurve(AlgorithmId::Ecdsa)->verify(digest, Join({FindCurve(kCurveSecp160r1)->gx, digest}), verdict),
        KVRT_ERR_PARAMETER);
    EXPECT_EQ(verdict, KVRT_ERR_VERIFY);
}

TEST(Ecdh, SharesASecretWithOpenSslAndRefusesAPointOffTheCurve) {
    const ContainerPtr ours = ContainerOnCurve(AlgorithmId::Ecdh);
    SecureBytes ourKey, ourPoint, secret;
    ASSERT_EQ(ours->dhGenerateKeyPair(ourKey, ourPoint), KVRT_OK);
    const KVRT_BN theirKey = KVRT_bytesToBN(Noise(20));
    SecureBytes theirPoint = TheirMultiple(theirKey);
    EXPECT_EQ(ours->dhSharedSecret(ourKey, theirPoint, secret), KVRT_OK);
    SecureBytes expected = TheirMultiple(theirKey, ourPoint);
    expected.resize(20);
    EXPECT_EQ(secret, expected);

    theirPoint.back() ^= 1;
    EXPECT_EQ(ours->dhSharedSecret(ourKey, theirPoint, secret), KVRT_ERR_PARAMETER);
}

}  // namespace
}  // namespace crypto
