// The key calls of the session API. None of them looks at or changes the state of a running operation.
#include <utility>

#include "crypto/Settings.h"
#include "crypto/core/BigNumber.h"
#include "crypto/cral/KeyBlobs.h"
#include "crypto/cral/KeyEngines.h"
#include "crypto/cral/KeyStoreBridge.h"
#include "crypto/cral/Routes.h"
#include "crypto/cral/Session.h"

namespace crypto {
namespace {

CrALResult RequireBytes(ByteView bytes) {
    return bytes.empty() ? CRAL_INVALID_PARAMETER : CRAL_OK;
}

// One whole RSA operation under the current key, in a holder of its own so that a running operation keeps its own.
CrALResult RunRsa(const CrALSession& session, Direction direction, ByteView input, SecureBytes& output) {
    const CrALCipherParams params = fill_cipher_params(session.words);
    CrALContainerHolder holder;
    KeyRecord key;
    CrALResult result = get_RSA_key(session, direction, key);
    if (result == CRAL_OK) {
        result = session_asym_init(session.words, holder);
    }
    if (result == CRAL_OK) {
        result = session_asym_cipher(session.words, {params, holder, direction}, key, input, output);
    }
    return result != CRAL_OK ? result : session_asym_final(session.words, holder);
}

// Gives a number back the leading zeros that it lost. A longer one stays as it is.
SecureBytes PadLeft(ByteView number, std::size_t size) {
    return KVRT_BNToBytes(KVRT_bytesToBN(number), std::max(size, number.size()));
}

CrALResult CheckRawKeyLength(const CrALSession& session, ByteView key) {
    return check_mapping_key_length(kMappingCipher, session.Field(MappingField::Engine, kMappingCipher),
                                    session.Algorithm(kMappingCipher), bits_to_key_code(std::uint64_t{8} * key.size()));
}

CrALResult ImportKey(const CrALSession& session, ByteView blob, KeyId& newKeyId) {
    if (!session.IsSymmetric()) {
        return kmm_store_key(session.Algorithm(kMappingAsymmetric), blob, newKeyId);
    }
    const CrALResult result = CheckRawKeyLength(session, blob);
    return result != CRAL_OK ? result : kmm_store_key(session.Algorithm(kMappingCipher), blob, newKeyId);
}

CrALResult UnwrapKey(const CrALSession& session, ByteView blob, KeyId& newKeyId) {
    if (session.IsSymmetric()) {
        const CrALResult result = CheckRawKeyLength(session, blob);
        return result != CRAL_OK ? result : CRAL_KEY_INVALID;
    }
    SecureBytes key;
    if (const CrALResult result = RunRsa(session, Direction::Decrypt, blob, key); result != CRAL_OK) {
        return result;
    }
    if (session.Field(MappingField::Scheme, kMappingAsymmetric) == kSchemeNoPadding) {
        key = PadLeft(key, get_session_key_bits(session) / 8);
    }
    return kmm_store_key(session.Algorithm(kMappingCipher), key, newKeyId);
}

CrALResult WrapKey(const CrALSession& session, KeyId keyId, SecureBytes& blob) {
    SecureBytes key;
    if (const CrALResult result = get_symmetric_key(session, keyId, key); result != CRAL_OK) {
        return result;
    }
    const std::size_t size = get_session_key_bits(session) / 8;
    if (size == 0) {
        return CRAL_KEY_SIZE_INVALID;
    }
    return key.size() < size ? CRAL_KEY_INVALID : RunRsa(session, Direction::Encrypt, ByteView(key).first(size), blob);
}

CrALResult ExportPublicKey(const CrALSession& session, KeyId keyId, SecureBytes& blob) {
    KeyRecord key;
    const CrALResult result = ReadAsymmetricKey(session.Algorithm(kMappingAsymmetric), keyId, KeyPart::Public, key);
    if (result == CRAL_OK) {
        blob = encode_key_blob(key);
    }
    return result;
}

CrALResult Generate(SessionHandle handle, CryptoMappingKind kind, decltype(kmm_generate_key_pair) generate,
                    KeyId& newKeyId) {
    return WithSession(handle, [&](CrALSession& session) {
        const std::uint32_t bits = session.KeyBits(kind);
        const CrALResult result =
            bits == 0 ? CRAL_KEY_SIZE_INVALID : generate(handle, session.Algorithm(kind), bits, newKeyId);
        if (result == CRAL_OK) {
            session.currentKeyId = newKeyId;
        }
        return result;
    });
}

CrALResult AgreeSecret(KeyId ownKeyId, KeyId peerKeyId, SecureBytes& secret) {
    CrALECKey own;
    CrALECKey peer;
    if (kmm_read_ECDH_key(own, ownKeyId, KeyPart::Private) != CRAL_OK ||
        kmm_read_ECDH_key(peer, peerKeyId, KeyPart::Public) != CRAL_OK) {
        return CRAL_KMM_INVALID;
    }
    ContainerPtr container;
    if (const CrALResult result = OpenCurve(AlgorithmId::Ecdh, kCurveSecp160r1, container); result != CRAL_OK) {
        return result;
    }
    SecureBytes point = PadLeft(peer[CrALECKey::kX], kECNumberSize);
    Append(point, PadLeft(peer[CrALECKey::kY], kECNumberSize));
    secret.resize(kECNumberSize);
    const CrALResult result = generate_DH_key(kEngineCryptoCore, container.get(), point, own[CrALECKey::kD], secret);
    return result == CRAL_OK ? CRAL_OK : CRAL_FUNCTION_FAILED;
}

// The secret cut to the size, or continued with its own start XORed with the IV. Both parties must do the same.
SecureBytes StretchSecret(const SecureBytes& secret, std::size_t size) {
    SecureBytes key = secret;
    key.resize(size);
    for (std::size_t i = 0; secret.size() + i < size; ++i) {
        key[secret.size() + i] = secret[i] ^ kSessionIv[i];
    }
    return key;
}

// The wrapping key is the current key while the call runs, and stays so only when the call succeeds, as an init's key
// does: a failed wrap in the middle of a sign or verify leaves the key that the operation's later steps use.
template <class Action>
CrALResult UnderWrappingKey(CrALSession& session, KeyId wrappingKeyId, const Action& action) {
    const KeyId before = std::exchange(session.currentKeyId, wrappingKeyId);
    const CrALResult result = Guarded(action);
    if (result != CRAL_OK) {
        session.currentKeyId = before;
    }
    return result;
}

CrALResult WithStoreFile(const std::filesystem::path& path, decltype(kmm_save_file) transfer) {
    return IsInitialized() ? Guarded([&] { return transfer(path); }) : CRAL_NOT_INITIALIZED;
}

}  // namespace

CrALResult C_UnwrapKey(SessionHandle handle, KeyId unwrappingKeyId, ByteView blob, KeyId& newKeyId) {
    return WithSession(handle, RequireBytes(blob), [&](CrALSession& session) {
        if (unwrappingKeyId == kNoWrappingKey) {
            return ImportKey(session, blob, newKeyId);
        }
        return UnderWrappingKey(session, unwrappingKeyId, [&] { return UnwrapKey(session, blob, newKeyId); });
    });
}

CrALResult C_WrapKey(SessionHandle handle, KeyId wrappingKeyId, KeyId keyId, MutableBytes blob,
                     std::size_t& blobLength) {
    return WithSession(handle, RequireBytes(blob), [&](CrALSession& session) {
        SecureBytes bytes;
        if (wrappingKeyId == kNoWrappingKey) {
            const CrALResult result = ExportPublicKey(session, keyId, bytes);
            return result != CRAL_OK ? result : CopyOut(bytes, blob, blobLength);
        }
        return UnderWrappingKey(session, wrappingKeyId, [&] {
            const CrALResult result = WrapKey(session, keyId, bytes);
            return result != CRAL_OK ? result : CopyOut(bytes, blob, blobLength);
        });
    });
}

CrALResult C_GenerateKey(SessionHandle handle, KeyId& newKeyId) {
    return Generate(handle, kMappingCipher, kmm_generate_symmetric_key, newKeyId);
}

CrALResult C_GenerateKeyPair(SessionHandle handle, KeyId& newKeyId) {
    return Generate(handle, kMappingAsymmetric, kmm_generate_key_pair, newKeyId);
}

CrALResult C_DeleteKey(SessionHandle handle, KeyId keyId) {
    return WithSession(handle, [keyId](CrALSession& /*session*/) { return kmm_remove_key(keyId); });
}

CrALResult C_DeriveKey(SessionHandle handle, KeyId ownKeyId, KeyId peerKeyId, KeyId& newKeyId) {
    return IsInitialized() ? derive_ECDH_key(handle, ownKeyId, peerKeyId, kKeyCode128, newKeyId) : CRAL_NOT_INITIALIZED;
}

CrALResult derive_ECDH_key(SessionHandle handle, KeyId ownKeyId, KeyId peerKeyId, std::uint32_t keyCode,
                           KeyId& newKeyId) {
    if (ownKeyId == 0 || peerKeyId == 0) {
        return CRAL_INVALID_PARAMETER;
    }
    if (FindSession(handle) == nullptr) {
        return CRAL_SESSION_HANDLE_INVALID;
    }
    return Guarded([&] {
        SecureBytes secret;
        CrALResult result = check_mapping_key_length(kMappingCipher, kEngineCryptoCore, kAlgorithmAes, keyCode);
        if (result == CRAL_OK) {
            result = AgreeSecret(ownKeyId, peerKeyId, secret);
        }
        return result != CRAL_OK
                   ? result
                   : kmm_store_key(kAlgorithmAes, StretchSecret(secret, key_code_to_bits(keyCode) / 8), newKeyId);
    });
}

CrALResult C_SaveKeyStore(SessionHandle /*handle*/, const std::filesystem::path& path) {
    return WithStoreFile(path, kmm_save_file);
}

CrALResult C_LoadKeyStore(SessionHandle /*handle*/, const std::filesystem::path& path) {
    return WithStoreFile(path, kmm_load_file);
}

}  // namespace crypto
