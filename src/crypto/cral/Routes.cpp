#include "crypto/cral/Routes.h"

#include "crypto/core/Des.h"
#include "crypto/core/Messages.h"
#include "crypto/core/Table.h"
#include "crypto/cral/HashAdapters.h"

namespace crypto {
namespace {

// The routes of one kind of word all have the same three signatures.
template <CryptoMappingKind kWordKind, class Init, class Step, class Final>
struct Route {
    static constexpr CryptoMappingKind kKind = kWordKind;

    std::uint32_t algorithm;
    Init* init;
    Step* step;
    Final* final;
    std::uint32_t engine = kEngineCryptoCore;
};

CrALResult Release(CrALContainerHolder& holder) {
    destroy_CryptoCoreContainer(holder.container);
    return CRAL_OK;
}

using DigestRoute = Route<kMappingDigest, decltype(CryptoCore_MD5_Init), decltype(CryptoCore_MD5_Update),
                          decltype(CryptoCore_MD5_Final)>;
using CipherRoute = Route<kMappingCipher, CipherInit, CipherUpdate, CipherFinal>;
using AsymmetricRoute = Route<kMappingAsymmetric, PublicKeyInit, decltype(CryptoCore_RSA_Cipher), decltype(Release)>;
using SignRoute = Route<kMappingSign, PublicKeyInit, SignStep, decltype(Release)>;
using VerifyRoute = Route<kMappingVerify, PublicKeyInit, VerifyStep, decltype(Release)>;

constexpr DigestRoute kDigestRoutes[] = {
    {kAlgorithmMd5, CryptoCore_MD5_Init, CryptoCore_MD5_Update, CryptoCore_MD5_Final},
    {kAlgorithmSha1, CryptoCore_SHA1_Init, CryptoCore_SHA1_Update, CryptoCore_SHA1_Final},
};

constexpr CipherRoute kCipherRoutes[] = {
    {kAlgorithmAes, CryptoCore_AES_Init, CryptoCore_AES_Update, CryptoCore_AES_Final},
    {kAlgorithmDes, CryptoCore_DES_Init, CryptoCore_DES_Update, CryptoCore_DES_Final},
    {kAlgorithmTdes, CryptoCore_TDES_Init, CryptoCore_TDES_Update, CryptoCore_TDES_Final},
    {kAlgorithmRc4, CryptoCore_RC4_Init, CryptoCore_RC4_Update, CryptoCore_RC4_Final},
    {kAlgorithmAria, aria_cipher_init, aria_cipher_update, aria_cipher_final, kEngineAria},
};

constexpr AsymmetricRoute kAsymmetricRoutes[] = {
    {kAlgorithmRsa, CryptoCore_RSA_CipherInit, CryptoCore_RSA_Cipher, Release},
};

constexpr SignRoute kSignRoutes[] = {
    {kAlgorithmRsa, CryptoCore_RSA_SignInit, CryptoCore_RSA_Sign, Release},
    {kAlgorithmEcdsa, CryptoCore_ECDSA_SignInit, CryptoCore_ECDSA_Sign, Release},
};

constexpr VerifyRoute kVerifyRoutes[] = {
    {kAlgorithmRsa, CryptoCore_RSA_VerifyInit, CryptoCore_RSA_Verify, Release},
    {kAlgorithmEcdsa, CryptoCore_ECDSA_VerifyInit, CryptoCore_ECDSA_Verify, Release},
};

template <class Row, std::size_t kRows, class Adapter, class... Arguments>
CrALResult Run(const Row (&routes)[kRows], Adapter Row::*adapter, const MappingWords& words, Arguments&&... arguments) {
    const Row* route = FindRow(routes, &Row::algorithm, get_mapping_field(words, MappingField::Algorithm, Row::kKind));
    if (route == nullptr) {
        return CRAL_ALGORITHM_INVALID;
    }
    if (route->engine != get_mapping_field(words, MappingField::Engine, Row::kKind)) {
        return CRAL_ENGINE_INVALID;
    }
    return (route->*adapter)(std::forward<Arguments>(arguments)...);
}

std::uint32_t KeyCode(const MappingWords& words, CryptoMappingKind kind) {
    return get_mapping_field(words, MappingField::KeyCode, kind);
}

}  // namespace

CrALResult session_digest_init(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kDigestRoutes, &DigestRoute::init, words, holder);
}

CrALResult session_digest_update(const MappingWords& words, CrALContainerHolder& holder, ByteView data) {
    return Run(kDigestRoutes, &DigestRoute::step, words, holder, data);
}

CrALResult session_digest_final(const MappingWords& words, CrALContainerHolder& holder, SecureBytes& digest) {
    return Run(kDigestRoutes, &DigestRoute::final, words, holder, digest);
}

CrALResult session_cipher_init(const MappingWords& words, const CipherCall& call, ByteView key) {
    if (8 * key.size() != key_code_to_bits(KeyCode(words, kMappingCipher))) {
        PrintMessage("Key Invalid. can't init operation.\n");
        return CRAL_KEY_INVALID;
    }
    return Run(kCipherRoutes, &CipherRoute::init, words, call, key);
}

CrALResult session_cipher_update(const MappingWords& words, const CipherCall& call, ByteView input, MutableBytes output,
                                 std::size_t& outputLength) {
    return Run(kCipherRoutes, &CipherRoute::step, words, call, input, output, outputLength);
}

CrALResult session_cipher_final(const MappingWords& words, const CipherCall& call, MutableBytes output,
                                std::size_t& outputLength) {
    return Run(kCipherRoutes, &CipherRoute::final, words, call, output, outputLength);
}

CrALResult session_asym_init(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kAsymmetricRoutes, &AsymmetricRoute::init, words, holder, KeyCode(words, kMappingAsymmetric));
}

CrALResult session_asym_cipher(const MappingWords& words, const CipherCall& call, const KeyRecord& key, ByteView input,
                               SecureBytes& output) {
    return Run(kAsymmetricRoutes, &AsymmetricRoute::step, words, call, key, input, output);
}

CrALResult session_asym_final(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kAsymmetricRoutes, &AsymmetricRoute::final, words, holder);
}

CrALResult session_sign_init(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kSignRoutes, &SignRoute::init, words, holder, KeyCode(words, kMappingSign));
}

CrALResult session_sign(const MappingWords& words, CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                        SecureBytes& signature) {
    return Run(kSignRoutes, &SignRoute::step, words, holder, key, digest, signature);
}

CrALResult session_sign_final(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kSignRoutes, &SignRoute::final, words, holder);
}

CrALResult session_verify_init(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kVerifyRoutes, &VerifyRoute::init, words, holder, KeyCode(words, kMappingVerify));
}

CrALResult session_verify(const MappingWords& words, CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                          ByteView signature) {
    return Run(kVerifyRoutes, &VerifyRoute::step, words, holder, key, digest, signature);
}

CrALResult session_verify_final(const MappingWords& words, CrALContainerHolder& holder) {
    return Run(kVerifyRoutes, &VerifyRoute::final, words, holder);
}

std::size_t CipherBlockSize(const MappingWords& words) {
    switch (get_mapping_field(words, MappingField::Algorithm, kMappingCipher)) {
        case kAlgorithmRc4:
            return 1;
        case kAlgorithmDes:
        case kAlgorithmTdes:
            return kDesBlockSize;
        default:
            return kAesBlockSize;
    }
}

}  // namespace crypto
