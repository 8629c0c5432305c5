// The records in which keys travel through the crypto core, and the type codes that name them. Every record is a few
// header words and a row of big-endian numbers, so one set of codecs serves them all.
#pragma once

#include <optional>

#include "crypto/core/Bytes.h"
#include "crypto/kmm/KMMResult.h"

namespace crypto {

// A type code is one class bit and any of the flag bits.
constexpr std::uint32_t kKeyWrapped = 0x04;
constexpr std::uint32_t kKeyPublicPart = 0x08;
constexpr std::uint32_t kKeyPrivatePart = 0x10;
constexpr std::uint32_t kKeyBothParts = kKeyPublicPart | kKeyPrivatePart;

constexpr std::uint32_t kKeyClassAes = 0x80;
constexpr std::uint32_t kKeyClassAria = 0x100;
constexpr std::uint32_t kKeyClassDes = 0x200;
constexpr std::uint32_t kKeyClassTdes = 0x400;
constexpr std::uint32_t kKeyClassRc4 = 0x800;
constexpr std::uint32_t kKeyClassRsa = 0x4000;
constexpr std::uint32_t kKeyClassEcdsa = 0x8000;
constexpr std::uint32_t kKeyClassEcdh = 0x10000;

constexpr std::uint32_t KeyClassOf(std::uint32_t type) {
    return type & ~(kKeyClassAes - 1);
}

// The most key bytes that a symmetric class takes; 0 for any other class.
std::size_t SymmetricKeyCapacity(std::uint32_t type);

struct KeyField {
    bool IsSecret() const { return parts == kKeyPrivatePart; }
    bool operator==(const KeyField& other) const { return bytes == other.bytes; }

    std::uint32_t parts;  // those that the number belongs to; an RSA modulus belongs to both
    std::size_t capacity;
    SecureBytes bytes{};
};

// Records are copied by assignment and compared with ==.
struct KeyRecord {
    SecureBytes& operator[](std::size_t field) { return fields.at(field).bytes; }
    const SecureBytes& operator[](std::size_t field) const { return fields.at(field).bytes; }
    bool operator==(const KeyRecord&) const = default;

    // The key id, the type code and, where there is one, the curve id.
    std::vector<std::uint32_t> HeaderWords() const;
    void SetHeaderWords(std::span<const std::uint32_t> words);

    bool Fits() const;

    std::uint32_t keyId = 0;
    std::uint32_t type = 0;
    std::optional<std::uint32_t> curveId;
    std::vector<KeyField> fields;
};

// The first field of every record is the secret that makes it a private key.
constexpr std::size_t kSecretField = 0;

struct CrALSymmetricKey : KeyRecord {
    // Whether the key fits its class is for Fits to say.
    explicit CrALSymmetricKey(std::uint32_t typeCode, ByteView key = {});
};

// d, e, n and five further private numbers, which are kept but never computed with.
struct CrALRSAKey : KeyRecord {
    enum Field : std::size_t { kD, kE, kN };
    CrALRSAKey();
};

struct CrALECKey : KeyRecord {
    enum Field : std::size_t { kD, kX, kY };
    CrALECKey();
};

// A secret, a public and a shared number. No class selects it.
struct KMMThreeNumberKey : KeyRecord {
    KMMThreeNumberKey();
};

// An empty record of the type code's class; nothing for an unknown class.
std::optional<KeyRecord> NewKeyRecord(std::uint32_t type);

// Copies the header and the numbers of one part into a record of the same kind, whose other numbers stay.
void ExtractKeyPart(KeyRecord& destination, const KeyRecord& source, std::uint32_t part);

// Two shares that each say nothing about the numbers and that XOR to them.
void KMM_splitKey(const KeyRecord& record, KeyRecord& shareA, KeyRecord& shareB);
KMMResult KMM_combineKey(KeyRecord& record, const KeyRecord& shareA, const KeyRecord& shareB);

}  // namespace crypto
