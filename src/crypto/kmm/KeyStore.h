// The key store (KMM): every key of the crypto core, serialized and filed under a 32-bit id, either plain or with its
// secrets wrapped under a master key that lives and dies with the store. It takes no lock.
#pragma once

#include <functional>

#include "crypto/kmm/KMMTree.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

// A flag of KMM_addKey, beside kKeyWrapped: the id is the caller's.
constexpr std::uint32_t kKeepKeyId = 0x01;

struct KMMEntry {
    std::uint32_t flags;
    SecureBytes bytes;
};

struct KMMKeyDescriptor {
    std::uint32_t keyId;
    std::uint32_t recordId;
    std::uint32_t type;
};

// Ids are handles, not secrets: every store hands out the same sequence.
struct KMMStore {
    KMMTree<KMMEntry> records;
    KMMTree<KMMKeyDescriptor> keys;
    std::uint32_t recordIdState = 265948;
    std::uint32_t keyIdState = 481526;
    SecureBytes masterKey;
};

// Where KMM_generateKey gets its material. Each answers whether it succeeded.
struct KMMKeySource {
    std::function<bool(std::uint32_t bits, MutableBytes key)> keyBytes;
    std::function<bool(std::uint32_t bits, CrALRSAKey& key)> rsaPair;
    std::function<bool(std::uint32_t curveId, CrALECKey& key)> ecdsaPair;
    std::function<bool(std::uint32_t curveId, CrALECKey& key)> ecdhPair;
};

// Throws when the random source fails.
std::unique_ptr<KMMStore> KMM_create();
void KMM_destroy(std::unique_ptr<KMMStore>& store);

// A record that is not of the type's class, or does not fit it, is KMM_ERR_WRONG_TYPE.
KMMResult KMM_addKey(KMMStore& store, std::uint32_t type, KeyRecord record, std::uint32_t flags, std::uint32_t& keyId);
KMMResult KMM_importKey(KMMStore& store, std::uint32_t type, const KeyRecord& record, std::uint32_t& keyId);
KMMResult KMM_generateKey(KMMStore& store, const KMMKeySource& source, std::uint32_t type, std::uint32_t bits,
                          std::uint32_t& keyId);

// The numbers of a part that the wanted type leaves out come back empty.
KMMResult KMM_getKey(KMMStore& store, std::uint32_t wantedType, std::uint32_t keyId, KeyRecord& record);

KMMResult KMM_wrapStoredKey(KMMStore& store, std::uint32_t keyId);
KMMResult KMM_unwrapStoredKey(KMMStore& store, std::uint32_t keyId);
KMMResult KMM_deleteKey(KMMStore& store, std::uint32_t keyId);

}  // namespace crypto
