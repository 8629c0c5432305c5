#include "crypto/cral/PublicKeyAdapters.h"

#include "crypto/core/Table.h"

namespace crypto {
namespace {

struct RsaSize {
    std::uint32_t keyCode;
    AlgorithmId container;
};

constexpr RsaSize kRsaSizes[] = {
    {kKeyCode512, AlgorithmId::Rsa512},
    {kKeyCode1024, AlgorithmId::Rsa1024},
    {kKeyCode2048, AlgorithmId::Rsa2048},
};

// Sets the modulus and whichever exponents the record carries.
CrALResult SetRsaKey(const CrALContainerHolder& holder, RsaScheme scheme, const KeyRecord& key,
                     const char* failureMessage) {
    return CheckSlot(holder.Slots().rsaSetKey(scheme, key[CrALRSAKey::kN], key[CrALRSAKey::kE], key[CrALRSAKey::kD]),
                     failureMessage);
}

// Sets the key's curve and whichever halves the record carries.
CrALResult SetECKey(const CrALContainerHolder& holder, const KeyRecord& key, const char* failureMessage) {
    const CurveParameters* curve = FindCurve(key.curveId.value_or(kNoCurve));
    if (curve == nullptr ||
        CheckSlot(LoadCurve(holder.Slots(), *curve), "CryptoCore EC_setCurve is failed.\n") != CRAL_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    return CheckSlot(holder.Slots().ecSetKey(key[CrALECKey::kD], key[CrALECKey::kX], key[CrALECKey::kY]),
                     failureMessage);
}

CrALResult Verify(const CrALContainerHolder& holder, ByteView digest, ByteView signature, const char* failureMessage) {
    CoreResult verdict = KVRT_ERR_VERIFY;
    const CoreResult result = holder.Slots().verify(digest, signature, verdict);
    return CheckSlot(result != KVRT_OK ? result : verdict, failureMessage);
}

}  // namespace

CrALResult CryptoCore_RSA_CipherInit(CrALContainerHolder& holder, std::uint32_t keyCode) {
    const RsaSize* size = FindRow(kRsaSizes, &RsaSize::keyCode, keyCode);
    return size != nullptr ? holder.Create(size->container) : CRAL_FUNCTION_FAILED;
}

CrALResult CryptoCore_RSA_Cipher(const CipherCall& call, const KeyRecord& key, ByteView input, SecureBytes& output) {
    if (call.params.asymmetricScheme != kSchemeOaep && call.params.asymmetricScheme != kSchemeNoPadding) {
        return CRAL_PADDING_INVALID;
    }
    const bool encrypt = call.direction == Direction::Encrypt;
    const RsaScheme scheme = call.params.asymmetricScheme == kSchemeOaep ? RsaScheme::Oaep : RsaScheme::None;
    const CrALResult result = SetRsaKey(call.holder, scheme, key,
                                        encrypt ? "CRYPTO CORE Encrypt RSA Key Set fail!! check error code[%d]\n"
                                                : "CRYPTO CORE Decrypt RSA Key Set fail!! check error code[%d]\n");
    if (result != CRAL_OK) {
        return result;
    }
    const CryptoCoreContainer& slots = call.holder.Slots();
    if (encrypt) {
        return CheckSlot(slots.rsaEncrypt(input, output), "CRYPTO CORE RSA Encrypt fail!! check error code\n");
    }
    return CheckSlot(slots.rsaDecrypt(input, output), "CRYPTO CORE RSA Decrypt fail!! check error code[%d]\n");
}

CrALResult CryptoCore_RSA_SignInit(CrALContainerHolder& holder, std::uint32_t keyCode) {
    return CryptoCore_RSA_CipherInit(holder, keyCode);
}

CrALResult CryptoCore_RSA_VerifyInit(CrALContainerHolder& holder, std::uint32_t keyCode) {
    return CryptoCore_RSA_CipherInit(holder, keyCode);
}

CrALResult CryptoCore_RSA_Sign(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                               SecureBytes& signature) {
    if (SetRsaKey(holder, RsaScheme::Pss, key, "CRYPTO CORE Sign RSA Key Set fail!! check error code[%d]\n") !=
        CRAL_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    return CheckSlot(holder.Slots().sign(digest, signature), "CRYPTO CORE RSA Sign fail!! check error code[%d]\n");
}

CrALResult CryptoCore_RSA_Verify(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                                 ByteView signature) {
    if (SetRsaKey(holder, RsaScheme::Pss, key, "CRYPTO CORE Verify RSA Key Set fail!! check error code[%d]\n") !=
        CRAL_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    return Verify(holder, digest, signature, "CRYPTO CORE RSA Verify fail!! check error code[%d]\n");
}

CrALResult CryptoCore_ECDSA_SignInit(CrALContainerHolder& holder, std::uint32_t /*keyCode*/) {
    return holder.Create(AlgorithmId::Ecdsa);
}

CrALResult CryptoCore_ECDSA_VerifyInit(CrALContainerHolder& holder, std::uint32_t /*keyCode*/) {
    return holder.Create(AlgorithmId::Ecdsa);
}

CrALResult CryptoCore_ECDSA_Sign(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                                 SecureBytes& signature) {
    if (SetECKey(holder, key, "CRYPTO CORE Sign ECDSA Key Set fail!! check error code[%d]\n") != CRAL_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    return CheckSlot(holder.Slots().sign(digest, signature), "CRYPTO CORE ECDSA Sign fail!! check error code[%d]\n");
}

CrALResult CryptoCore_ECDSA_Verify(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                                   ByteView signature) {
    if (SetECKey(holder, key, "CRYPTO CORE Verify ECDSA Key Set fail!! check error code[%d]\n") != CRAL_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    return Verify(holder, digest, signature, "CRYPTO CORE ECDSA Verify fail!! check error code[%d]\n");
}

CoreResult LoadCurve(const CryptoCoreContainer& container, const CurveParameters& curve) {
    return curve.p.size() == kECNumberSize ? container.ecSetCurve(8 * kECNumberSize, curve) : KVRT_ERR_PARAMETER;
}

}  // namespace crypto
