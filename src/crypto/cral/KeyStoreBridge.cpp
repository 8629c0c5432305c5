#include "crypto/cral/KeyStoreBridge.h"

#include <fstream>

#include "crypto/core/Messages.h"
#include "crypto/core/Table.h"
#include "crypto/cral/KeyBlobs.h"
#include "crypto/cral/KeyEngines.h"
#include "crypto/kmm/KeyStoreFile.h"

namespace crypto {
namespace {

constexpr const char* kUnknownKeyMessage = "Key ID Invaild \n";

struct AlgorithmClass {
    std::uint32_t algorithm;
    std::uint32_t keyClass;
};

constexpr AlgorithmClass kSymmetricClasses[] = {
    {kAlgorithmAes, kKeyClassAes},   {kAlgorithmAria, kKeyClassAria}, {kAlgorithmDes, kKeyClassDes},
    {kAlgorithmTdes, kKeyClassTdes}, {kAlgorithmRc4, kKeyClassRc4},
};

struct AsymmetricClass {
    std::uint32_t algorithm;
    std::uint32_t keyClass;
    decltype(kmm_read_RSA_key)* read;
};

constexpr AsymmetricClass kAsymmetricClasses[] = {
    {kAlgorithmRsa, kKeyClassRsa, kmm_read_RSA_key},
    {kAlgorithmEcdsa, kKeyClassEcdsa, kmm_read_ECDSA_key},
    {kAlgorithmEcdh, kKeyClassEcdh, kmm_read_ECDH_key},
};

const AlgorithmClass* FindSymmetric(std::uint32_t algorithm) {
    return FindRow(kSymmetricClasses, &AlgorithmClass::algorithm, algorithm);
}

const AsymmetricClass* FindAsymmetric(std::uint32_t algorithm) {
    return FindRow(kAsymmetricClasses, &AsymmetricClass::algorithm, algorithm);
}

std::unique_ptr<KMMStore> g_store;

CrALResult FailedUnlessOk(KMMResult result) {
    return result == KMM_OK ? CRAL_OK : CRAL_FUNCTION_FAILED;
}

CrALResult NoSuchKey(const char* message) {
    PrintMessage(message);
    return CRAL_KMM_INVALID;
}

CrALResult Generate(SessionHandle session, std::uint32_t type, std::uint32_t bits, KeyId& keyId) {
    const KMMKeySource source = {
        [session](auto size, auto key) { return generate_random_key_bytes(session, size, key) == CRAL_OK; },
        [session](auto size, auto& key) { return generate_RSA_keypair(session, key, size) == CRAL_OK; },
        [session](auto curve, auto& key) { return generate_EC_keypair(session, curve, key) == CRAL_OK; },
        [session](auto curve, auto& key) { return generate_ECDH_keypair(session, curve, key) == CRAL_OK; },
    };
    return FailedUnlessOk(KMM_generateKey(*g_store, source, type, bits, keyId));
}

CrALResult ReadPart(std::uint32_t keyClass, KeyRecord& record, KeyId keyId, KeyPart part) {
    const bool isEcdsa = keyClass == kKeyClassEcdsa;
    const std::uint32_t partBit = part == KeyPart::Public ? kKeyPublicPart : kKeyPrivatePart;
    KeyRecord stored;
    if (KMM_getKey(*g_store, keyClass | partBit | (isEcdsa ? kKeyPublicPart : 0), keyId, stored) != KMM_OK ||
        (part == KeyPart::Private && stored[kSecretField].empty())) {
        return NoSuchKey(kUnknownKeyMessage);
    }
    if (!isEcdsa) {
        stored.SetHeaderWords(record.HeaderWords());
    }
    ExtractKeyPart(record, stored, partBit);
    record.keyId = keyId;
    return CRAL_OK;
}

}  // namespace

void open_key_store() {
    g_store = KMM_create();
}

void close_key_store() {
    KMM_destroy(g_store);
}

CrALResult kmm_generate_symmetric_key(SessionHandle session, std::uint32_t algorithm, std::uint32_t bits,
                                      KeyId& keyId) {
    const AlgorithmClass* row = FindSymmetric(algorithm);
    return row != nullptr ? Generate(session, row->keyClass | kKeyPrivatePart, bits, keyId) : CRAL_ALGORITHM_INVALID;
}

CrALResult kmm_generate_key_pair(SessionHandle session, std::uint32_t algorithm, std::uint32_t bits, KeyId& keyId) {
    const AsymmetricClass* row = FindAsymmetric(algorithm);
    return row != nullptr ? Generate(session, row->keyClass | kKeyBothParts, bits, keyId) : CRAL_ALGORITHM_INVALID;
}

CrALResult kmm_read_symmetric_key(std::uint32_t algorithm, KeyId keyId, SecureBytes& key) {
    const AlgorithmClass* row = FindSymmetric(algorithm);
    KeyRecord record;
    if (row == nullptr || KMM_getKey(*g_store, row->keyClass | kKeyPrivatePart, keyId, record) != KMM_OK) {
        return NoSuchKey("Key ID or Algorithm Invaild \n");
    }
    key = std::move(record[kSecretField]);
    return CRAL_OK;
}

CrALResult kmm_read_RSA_key(KeyRecord& record, KeyId keyId, KeyPart part) {
    return ReadPart(kKeyClassRsa, record, keyId, part);
}

CrALResult kmm_read_ECDH_key(KeyRecord& record, KeyId keyId, KeyPart part) {
    return ReadPart(kKeyClassEcdh, record, keyId, part);
}

CrALResult kmm_read_ECDSA_key(KeyRecord& record, KeyId keyId, KeyPart part) {
    return ReadPart(kKeyClassEcdsa, record, keyId, part);
}

CrALResult ReadAsymmetricKey(std::uint32_t algorithm, KeyId keyId, KeyPart part, KeyRecord& record) {
    const AsymmetricClass* row = FindAsymmetric(algorithm);
    if (row == nullptr) {
        return CRAL_ALGORITHM_INVALID;
    }
    record = NewKeyRecord(row->keyClass).value();
    const CrALResult result = row->read(record, keyId, KeyPart::Public);
    return result == CRAL_OK && part == KeyPart::Private ? row->read(record, keyId, part) : result;
}

CrALResult get_symmetric_key(const CrALSession& session, KeyId keyId, SecureBytes& key) {
    return kmm_read_symmetric_key(session.Algorithm(kMappingCipher), keyId, key);
}

CrALResult get_RSA_key(const CrALSession& session, Direction direction, KeyRecord& record) {
    if (session.Algorithm(kMappingAsymmetric) != kAlgorithmRsa) {
        return CRAL_ALGORITHM_INVALID;
    }
    const KeyPart part = direction == Direction::Encrypt ? KeyPart::Public : KeyPart::Private;
    return ReadAsymmetricKey(kAlgorithmRsa, session.currentKeyId, part, record);
}

CrALResult kmm_store_key(std::uint32_t algorithm, ByteView key, KeyId& keyId) {
    if (key.empty()) {
        return CRAL_KEY_INVALID;
    }
    if (const AlgorithmClass* row = FindSymmetric(algorithm)) {
        const CrALSymmetricKey record(row->keyClass | kKeyPrivatePart, key);
        return record.Fits() ? FailedUnlessOk(KMM_importKey(*g_store, record.type, record, keyId))
                             : CRAL_KEY_SIZE_INVALID;
    }
    const AsymmetricClass* row = FindAsymmetric(algorithm);
    if (row == nullptr) {
        return CRAL_ALGORITHM_INVALID;
    }
    KeyRecord record = NewKeyRecord(row->keyClass).value();
    if (const CrALResult result = decode_key_blob(key, record); result != CRAL_OK) {
        return result;
    }
    return FailedUnlessOk(KMM_importKey(*g_store, row->keyClass | kKeyPublicPart, record, keyId));
}

CrALResult kmm_remove_key(KeyId keyId) {
    return KMM_deleteKey(*g_store, keyId) == KMM_OK ? CRAL_OK : NoSuchKey(kUnknownKeyMessage);
}

CrALResult kmm_save_file(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::ofstream file(temporary, std::ios::binary);
    if (!file) {
        return CRAL_FUNCTION_FAILED;
    }
    const KMMResult result = KMM_exportToFile(*g_store, file);
    file.close();
    std::error_code error;
    if (result == KMM_OK && file) {
        std::filesystem::rename(temporary, path, error);
        if (!error) {
            return CRAL_OK;
        }
    }
    std::filesystem::remove(temporary, error);
    return CRAL_FUNCTION_FAILED;
}

CrALResult kmm_load_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file ? FailedUnlessOk(KMM_importFromFile(*g_store, file)) : CRAL_FUNCTION_FAILED;
}

}  // namespace crypto
