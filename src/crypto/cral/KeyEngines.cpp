#include "crypto/cral/KeyEngines.h"

#include "crypto/core/Messages.h"
#include "crypto/core/RandomGenerator.h"
#include "crypto/cral/PublicKeyAdapters.h"
#include "crypto/cral/Session.h"

namespace crypto {
namespace {

constexpr const char* kUnknownSessionMessage = "Session ID is invalid.\n";

// Apart from the state of C_GenerateRandom, which callers can seed.
RandomState g_keyGenerationState{};

CrALResult Refuse(const char* message) {
    PrintMessage(message);
    return CRAL_INVALID_PARAMETER;
}

CrALResult FailedUnlessOk(CoreResult result) {
    return result == KVRT_OK ? CRAL_OK : CRAL_FUNCTION_FAILED;
}

CrALResult CheckCurveRequest(SessionHandle handle, std::uint32_t curveId, const char* engineMessage) {
    if (curveId == kNoCurve) {
        return Refuse("EC_ID is invalid.\n");
    }
    const CrALSession* session = FindSession(handle);
    if (session == nullptr) {
        return Refuse(kUnknownSessionMessage);
    }
    return session->Field(MappingField::Engine, kMappingSign) == kEngineCryptoCore ? CRAL_OK : Refuse(engineMessage);
}

CrALResult ReportGeneration(CrALResult result) {
    if (result == CRAL_OK) {
        return CRAL_OK;
    }
    PrintMessage("CryptoCore_gen_EC_keypair is failed.\n");
    return CRAL_FUNCTION_FAILED;
}

}  // namespace

CrALResult generate_random_key_bytes(SessionHandle handle, std::uint32_t bits, MutableBytes output) {
    if (FindSession(handle) == nullptr) {
        return Refuse(kUnknownSessionMessage);
    }
    return FailedUnlessOk(KVRT_generateX931Random(g_keyGenerationState, bits, output));
}

CrALResult generate_RSA_keypair(SessionHandle handle, CrALRSAKey& key, std::uint32_t bits) {
    const CrALSession* session = FindSession(handle);
    if (session == nullptr) {
        return Refuse(kUnknownSessionMessage);
    }
    if (session->Field(MappingField::Engine, kMappingAsymmetric) != kEngineCryptoCore) {
        return CRAL_ENGINE_INVALID;
    }
    const std::uint32_t scheme = session->Field(MappingField::Scheme, kMappingAsymmetric);
    if (scheme != kSchemeOaep && scheme != kSchemeNoPadding) {
        return CRAL_PADDING_INVALID;
    }
    const std::uint32_t keyCode = bits_to_key_code(bits);
    if (keyCode != kKeyCode1024 && keyCode != kKeyCode2048) {
        return CRAL_ENGINE_INVALID;
    }
    CrALContainerHolder holder;
    if (const CrALResult result = CryptoCore_RSA_CipherInit(holder, keyCode); result != CRAL_OK) {
        return result;
    }
    return FailedUnlessOk(
        holder.Slots().rsaGenerateKey(RsaScheme::Oaep, key[CrALRSAKey::kN], key[CrALRSAKey::kE], key[CrALRSAKey::kD]));
}

CrALResult generate_EC_keypair(SessionHandle handle, std::uint32_t curveId, CrALECKey& key) {
    const CrALResult result =
        CheckCurveRequest(handle, curveId, "This engine is not supported in generate_EC_keypair function.\n");
    return result != CRAL_OK ? result : ReportGeneration(CryptoCore_gen_EC_keypair(curveId, key));
}

CrALResult generate_ECDH_keypair(SessionHandle handle, std::uint32_t curveId, CrALECKey& key) {
    const CrALResult result =
        CheckCurveRequest(handle, curveId, "This engine is not supported in generate_ECDH_keypair function.\n");
    if (result != CRAL_OK) {
        return result;
    }
    if (curveId != kCurveSecp160r1) {
        return Refuse("CryptoCore can't support this EC ID");
    }
    return ReportGeneration(CryptoCore_gen_ECDH_keypair(curveId, key));
}

CrALResult OpenCurve(AlgorithmId algorithm, std::uint32_t curveId, ContainerPtr& container) {
    const CurveParameters* curve = FindCurve(curveId);
    if (curve == nullptr) {
        return CRAL_INVALID_PARAMETER;
    }
    container = create_CryptoCoreContainer(algorithm);
    return container ? FailedUnlessOk(LoadCurve(*container, *curve)) : CRAL_FUNCTION_FAILED;
}

CrALResult CryptoCore_gen_EC_keypair(std::uint32_t curveId, CrALECKey& key) {
    ContainerPtr container;
    if (const CrALResult result = OpenCurve(AlgorithmId::Ecdsa, curveId, container); result != CRAL_OK) {
        return result;
    }
    return FailedUnlessOk(container->ecGenerateKey(key[CrALECKey::kD], key[CrALECKey::kX], key[CrALECKey::kY]));
}

CrALResult CryptoCore_gen_ECDH_keypair(std::uint32_t curveId, CrALECKey& key) {
    ContainerPtr container;
    SecureBytes point;
    CrALResult result = OpenCurve(AlgorithmId::Ecdh, curveId, container);
    if (result == CRAL_OK) {
        result = FailedUnlessOk(container->dhGenerateKeyPair(key[CrALECKey::kD], point));
    }
    if (result == CRAL_OK) {
        key[CrALECKey::kX] = ToSecureBytes(ByteView(point).first(kECNumberSize));
        key[CrALECKey::kY] = ToSecureBytes(ByteView(point).last(kECNumberSize));
    }
    return result;
}

CrALResult generate_DH_key(std::uint32_t engine, const CryptoCoreContainer* container, ByteView peerPoint,
                           ByteView privateKey, MutableBytes secret) {
    if (container == nullptr || peerPoint.empty()) {
        return Refuse("Input key is NULL.\n");
    }
    if (secret.data() == nullptr) {
        return Refuse("Out buffer to store authentication key is NULL.\n");
    }
    if (engine != kEngineCryptoCore) {
        return Refuse("This engine is not supported.\n");
    }
    if (secret.size() < kECNumberSize) {
        return Refuse("Out buffer size must be bigger than 20(bytes) or same in CryptoCore.\n");
    }
    if (privateKey.empty()) {
        return Refuse("Generated random number is NULL.\n");
    }
    SecureBytes shared;
    const CrALResult result =
        CheckSlot(container->dhSharedSecret(privateKey, peerPoint, shared), "KVRT_generateDHKey is failed.\n");
    if (result == CRAL_OK) {
        CopyBytes(secret, shared);
    }
    return result;
}

}  // namespace crypto
