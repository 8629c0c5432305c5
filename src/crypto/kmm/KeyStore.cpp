#include "crypto/kmm/KeyStore.h"

#include "crypto/core/Curves.h"
#include "crypto/core/SecureRandom.h"
#include "crypto/kmm/KeyCodec.h"
#include "crypto/kmm/KeyWrap.h"

namespace crypto {
namespace {

constexpr std::size_t kMasterKeySize = 16;

template <class Value>
std::uint32_t KMM_drawId(KMMTree<Value>& tree, std::uint32_t& state) {
    constexpr std::uint32_t kMultiplier = 1103515245;
    constexpr std::uint32_t kIncrement = 12345;
    do {
        state = state * kMultiplier + kIncrement;
    } while (tree.Find(state) != nullptr);
    return state;
}

KMMEntry MakeEntry(const KMMStore& store, const KeyRecord& record, std::uint32_t flags) {
    if ((flags & kKeyWrapped) == 0) {
        return {flags, KMM_serializeKey(record, nullptr)};
    }
    const AesSchedule key = KMM_setEncryptKeyAES(store.masterKey);
    return {flags, KMM_serializeKey(record, &key)};
}

std::uint32_t KMM_storeRecord(KMMStore& store, const KeyRecord& record, std::uint32_t flags) {
    const std::uint32_t recordId = KMM_drawId(store.records, store.recordIdState);
    store.records.Insert(recordId, MakeEntry(store, record, flags));
    return recordId;
}

KMMResult KMM_readRecord(KMMStore& store, const KMMKeyDescriptor& descriptor, KeyRecord& record) {
    const KMMEntry* entry = store.records.Find(descriptor.recordId);
    std::optional<KeyRecord> empty = NewKeyRecord(descriptor.type);
    if (entry == nullptr || !empty) {
        return KMM_ERR_UNKNOWN_ID;
    }
    record = std::move(*empty);
    if ((entry->flags & kKeyWrapped) == 0) {
        return KMM_deserializeKey(record, entry->bytes, nullptr);
    }
    const AesSchedule key = KMM_setDecryptKeyAES(store.masterKey);
    return KMM_deserializeKey(record, entry->bytes, &key);
}

bool IsOfClass(const KeyRecord& record, std::uint32_t type) {
    const std::optional<KeyRecord> model = NewKeyRecord(type);
    const auto sameSlot = [](const KeyField& a, const KeyField& b) { return a.capacity == b.capacity; };
    return model &&
           std::equal(record.fields.begin(), record.fields.end(), model->fields.begin(), model->fields.end(), sameSlot);
}

void DropPart(KeyRecord& record, std::uint32_t part) {
    record.type &= ~part;
    for (KeyField& field : record.fields) {
        if (field.parts == part) {
            field.bytes = SecureBytes();
        }
    }
}

std::optional<KeyRecord> GenerateSymmetricKey(const KMMKeySource& source, std::uint32_t type, std::uint32_t bits) {
    if (bits > 8 * SymmetricKeyCapacity(type)) {
        return std::nullopt;
    }
    SecureBytes key(bits / 8);
    if (!source.keyBytes(bits / 8 * 8, key)) {
        return std::nullopt;
    }
    return CrALSymmetricKey(type, key);
}

std::optional<KeyRecord> GenerateRecord(const KMMKeySource& source, std::uint32_t type, std::uint32_t bits) {
    const std::uint32_t keyClass = KeyClassOf(type);
    const std::uint32_t curveId = bits == 8 * kECNumberSize ? kCurveSecp160r1 : kNoCurve;
    if (SymmetricKeyCapacity(type) != 0) {
        return GenerateSymmetricKey(source, type, bits);
    }
    if (CrALRSAKey key; keyClass == kKeyClassRsa && source.rsaPair(bits, key)) {
        return key;
    }
    if (CrALECKey key; keyClass == kKeyClassEcdsa && source.ecdsaPair(curveId, key)) {
        key.curveId = curveId;
        return key;
    }
    // An ECDH key does not record its curve.
    if (CrALECKey key; keyClass == kKeyClassEcdh && source.ecdhPair(curveId, key)) {
        return key;
    }
    return std::nullopt;
}

// The type word inside the record keeps its value.
KMMResult ChangeForm(KMMStore& store, std::uint32_t keyId, std::uint32_t wrappedFlag) {
    KMMKeyDescriptor* descriptor = store.keys.Find(keyId);
    if (descriptor == nullptr) {
        return KMM_ERR_UNKNOWN_ID;
    }
    if ((descriptor->type & kKeyWrapped) == wrappedFlag) {
        return KMM_OK;
    }
    KeyRecord record;
    const KMMResult result = KMM_readRecord(store, *descriptor, record);
    if (result == KMM_OK) {
        KMMEntry& entry = *store.records.Find(descriptor->recordId);
        entry = MakeEntry(store, record, (entry.flags & ~kKeyWrapped) | wrappedFlag);
        descriptor->type ^= kKeyWrapped;
    }
    return result;
}

}  // namespace

std::unique_ptr<KMMStore> KMM_create() {
    auto store = std::make_unique<KMMStore>();
    store->masterKey.resize(kMasterKeySize);
    FillSecureRandom(store->masterKey);
    return store;
}

void KMM_destroy(std::unique_ptr<KMMStore>& store) {
    store.reset();
}

KMMResult KMM_addKey(KMMStore& store, std::uint32_t type, KeyRecord record, std::uint32_t flags, std::uint32_t& keyId) {
    if (!IsOfClass(record, type) || !record.Fits()) {
        return KMM_ERR_WRONG_TYPE;
    }
    const bool keepId = (flags & kKeepKeyId) != 0;
    if (keepId && store.keys.Find(keyId) != nullptr) {
        return KMM_ERR_DUPLICATE_ID;
    }
    record.keyId = keepId ? keyId : KMM_drawId(store.keys, store.keyIdState);
    const std::uint32_t recordId = KMM_storeRecord(store, record, flags);
    try {
        store.keys.Insert(record.keyId, {record.keyId, recordId, type});
    } catch (const std::bad_alloc&) {
        store.records.Remove(recordId);
        return KMM_ERR_MEMORY;
    }
    keyId = record.keyId;
    return KMM_OK;
}

KMMResult KMM_importKey(KMMStore& store, std::uint32_t type, const KeyRecord& record, std::uint32_t& keyId) {
    return KMM_addKey(store, type, record, type & kKeyWrapped, keyId);
}

KMMResult KMM_generateKey(KMMStore& store, const KMMKeySource& source, std::uint32_t type, std::uint32_t bits,
                          std::uint32_t& keyId) {
    std::optional<KeyRecord> record = GenerateRecord(source, type, bits);
    if (!record) {
        return KMM_ERR_FAILED;
    }
    record->type = type;
    return KMM_importKey(store, type, *record, keyId);
}

KMMResult KMM_getKey(KMMStore& store, std::uint32_t wantedType, std::uint32_t keyId, KeyRecord& record) {
    const KMMKeyDescriptor* descriptor = store.keys.Find(keyId);
    if (descriptor == nullptr) {
        return KMM_ERR_UNKNOWN_ID;
    }
    const bool symmetric = SymmetricKeyCapacity(wantedType) != 0;
    const bool wantsPrivate = (wantedType & kKeyPrivatePart) != 0;
    if (KeyClassOf(wantedType) != KeyClassOf(descriptor->type) || (symmetric && !wantsPrivate)) {
        return KMM_ERR_WRONG_TYPE;
    }
    const KMMResult result = KMM_readRecord(store, *descriptor, record);
    if (result == KMM_OK && !symmetric && (wantedType & kKeyBothParts) != kKeyBothParts) {
        DropPart(record, wantsPrivate ? kKeyPublicPart : kKeyPrivatePart);
    }
    return result;
}

KMMResult KMM_wrapStoredKey(KMMStore& store, std::uint32_t keyId) {
    return ChangeForm(store, keyId, kKeyWrapped);
}

KMMResult KMM_unwrapStoredKey(KMMStore& store, std::uint32_t keyId) {
    return ChangeForm(store, keyId, 0);
}

KMMResult KMM_deleteKey(KMMStore& store, std::uint32_t keyId) {
    const KMMKeyDescriptor* descriptor = store.keys.Find(keyId);
    if (descriptor == nullptr) {
        return KMM_ERR_UNKNOWN_ID;
    }
    const bool hadRecord = store.records.Remove(descriptor->recordId);
    store.keys.Remove(keyId);
    return hadRecord ? KMM_OK : KMM_ERR_UNKNOWN_ID;
}

}  // namespace crypto
