#include "crypto/kmm/KeyRecord.h"

#include "crypto/core/SecureRandom.h"
#include "crypto/core/Table.h"

namespace crypto {
namespace {

constexpr std::size_t kRsaNumberCapacity = 512;
constexpr std::size_t kRsaFurtherNumbers = 5;
constexpr std::size_t kECNumberCapacity = 72;

struct SymmetricClass {
    std::uint32_t keyClass;
    std::size_t capacity;
};

constexpr SymmetricClass kSymmetricClasses[] = {
    {kKeyClassAes, 32}, {kKeyClassAria, 32}, {kKeyClassDes, 8}, {kKeyClassTdes, 24}, {kKeyClassRc4, 16},
};

void XorFields(KeyRecord& record, const KeyRecord& mask) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        XorInto(record[i], mask[i]);
    }
}

}  // namespace

std::size_t SymmetricKeyCapacity(std::uint32_t type) {
    const SymmetricClass* row = FindRow(kSymmetricClasses, &SymmetricClass::keyClass, KeyClassOf(type));
    return row != nullptr ? row->capacity : 0;
}

std::vector<std::uint32_t> KeyRecord::HeaderWords() const {
    if (curveId) {
        return {keyId, type, *curveId};
    }
    return {keyId, type};
}

void KeyRecord::SetHeaderWords(std::span<const std::uint32_t> words) {
    keyId = words[0];
    type = words[1];
    if (curveId) {
        curveId = words[2];
    }
}

bool KeyRecord::Fits() const {
    return std::all_of(fields.begin(), fields.end(),
                       [](const KeyField& field) { return field.bytes.size() <= field.capacity; });
}

CrALSymmetricKey::CrALSymmetricKey(std::uint32_t typeCode, ByteView key) {
    type = typeCode;
    fields = {{kKeyPrivatePart, SymmetricKeyCapacity(typeCode), ToSecureBytes(key)}};
}

CrALRSAKey::CrALRSAKey() : KeyRecord(KMMThreeNumberKey()) {
    fields.insert(fields.end(), kRsaFurtherNumbers, {kKeyPrivatePart, kRsaNumberCapacity});
}

CrALECKey::CrALECKey() {
    curveId = 0;
    fields = {
        {kKeyPrivatePart, kECNumberCapacity}, {kKeyPublicPart, kECNumberCapacity}, {kKeyPublicPart, kECNumberCapacity}};
}

KMMThreeNumberKey::KMMThreeNumberKey() {
    fields = {{kKeyPrivatePart, kRsaNumberCapacity},
              {kKeyPublicPart, kRsaNumberCapacity},
              {kKeyBothParts, kRsaNumberCapacity}};
}

std::optional<KeyRecord> NewKeyRecord(std::uint32_t type) {
    const std::uint32_t keyClass = KeyClassOf(type);
    if (keyClass == kKeyClassRsa) {
        return CrALRSAKey();
    }
    if (keyClass == kKeyClassEcdsa || keyClass == kKeyClassEcdh) {
        return CrALECKey();
    }
    if (SymmetricKeyCapacity(type) != 0) {
        return CrALSymmetricKey(type);
    }
    return std::nullopt;
}

void ExtractKeyPart(KeyRecord& destination, const KeyRecord& source, std::uint32_t part) {
    destination.SetHeaderWords(source.HeaderWords());
    for (std::size_t i = 0; i < source.fields.size(); ++i) {
        if ((source.fields[i].parts & part) != 0) {
            destination[i] = source[i];
        }
    }
}

void KMM_splitKey(const KeyRecord& record, KeyRecord& shareA, KeyRecord& shareB) {
    shareA = record;
    shareB = record;
    for (KeyField& field : shareA.fields) {
        FillSecureRandom(field.bytes);
    }
    XorFields(shareB, shareA);
}

KMMResult KMM_combineKey(KeyRecord& record, const KeyRecord& shareA, const KeyRecord& shareB) {
    const auto sameLength = [](const KeyField& a, const KeyField& b) { return a.bytes.size() == b.bytes.size(); };
    if (shareA.HeaderWords() != shareB.HeaderWords() ||
        !std::equal(shareA.fields.begin(), shareA.fields.end(), shareB.fields.begin(), shareB.fields.end(),
                    sameLength)) {
        return KMM_ERR_SHARE_MISMATCH;
    }
    record = shareA;
    XorFields(record, shareB);
    return KMM_OK;
}

}  // namespace crypto
