#include "crypto/kmm/SelfTests.h"

#include <numeric>

#include "crypto/core/Messages.h"
#include "crypto/core/Rsa.h"
#include "crypto/kmm/KeyCodec.h"
#include "crypto/kmm/KeyStore.h"
#include "crypto/kmm/KeyWrap.h"

namespace crypto {
namespace {

constexpr const char* kMismatch = "Serialization error\n";
constexpr std::uint32_t kAesKey = kKeyClassAes | kKeyPrivatePart;

// The vectors of RFC 3394 use the first 16, 24 or 32 bytes of these.
constexpr auto kTestKek = HexBytes("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F");
constexpr auto kTestKeyData = HexBytes("00112233445566778899AABBCCDDEEFF000102030405060708090A0B0C0D0E0F");
constexpr ByteView kShortTestKek = ByteView(kTestKek).first(16);

template <std::size_t Size>
void TestWrapVector(std::size_t kekSize, const ByteArray<Size>& expected) {
    const ByteView kek = ByteView(kTestKek).first(kekSize);
    const ByteView keyData = ByteView(kTestKeyData).first(Size - kWrapUnit);
    SecureBytes wrapped;
    SecureBytes unwrapped;
    KMM_wrapKeyRFC3394(KMM_setEncryptKeyAES(kek), keyData, wrapped);
    KMM_unwrapKeyRFC3394(KMM_setDecryptKeyAES(kek), wrapped, unwrapped);
    PrintMessage("Key test result %d\n", EqualBytes(wrapped, expected) && EqualBytes(unwrapped, keyData) ? 1 : 0);
}

SecureBytes Pattern(std::size_t size, std::size_t first) {
    SecureBytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(first));
    return bytes;
}

void Expect(bool holds) {
    if (!holds) {
        PrintMessage(kMismatch);
    }
}

void ReportStage(int stage, bool passed) {
    PrintMessage(passed ? "Stage %d OK\n" : kMismatch, stage);
}

KeyRecord ImportAesKey(KMMStore& store, std::uint32_t type, std::size_t size) {
    CrALSymmetricKey key(type, Pattern(size, size));
    Expect(KMM_importKey(store, type, key, key.keyId) == KMM_OK);
    return key;
}

bool ReadsBack(KMMStore& store, const KeyRecord& key) {
    KeyRecord stored;
    return KMM_getKey(store, kAesKey, key.keyId, stored) == KMM_OK && stored == key;
}

bool GenerateRsaPair(std::uint32_t bits, CrALRSAKey& key) {
    KVRT_RSAContext context(bits / 8);
    return KVRT_generateRSAKey(context, RsaScheme::Oaep, key[CrALRSAKey::kN], key[CrALRSAKey::kE],
                               key[CrALRSAKey::kD]) == KVRT_OK;
}

// Whether the two parts, read one by one, make up the whole key.
bool PartsMakeTheWhole(KMMStore& store, std::uint32_t keyId) {
    KeyRecord whole;
    bool read = KMM_getKey(store, kKeyClassRsa | kKeyBothParts, keyId, whole) == KMM_OK;
    KeyRecord joined = CrALRSAKey();
    for (const std::uint32_t part : {kKeyPrivatePart, kKeyPublicPart}) {
        CrALRSAKey piece;
        read = read && KMM_getKey(store, kKeyClassRsa | part, keyId, piece) == KMM_OK;
        ExtractKeyPart(joined, piece, part);
    }
    return read && joined.fields == whole.fields;
}

void TestRoundTrip(const KeyRecord& record, KeyRecord empty) {
    const AesSchedule encryptionKey = KMM_setEncryptKeyAES(kShortTestKek);
    const AesSchedule decryptionKey = KMM_setDecryptKeyAES(kShortTestKek);
    KeyRecord plain = empty;
    KMM_deserializeKey(plain, KMM_serializeKey(record, nullptr), nullptr);
    Expect(plain == record);
    KeyRecord unwrapped = std::move(empty);
    KMM_deserializeKey(unwrapped, KMM_serializeKey(record, &encryptionKey), &decryptionKey);
    Expect(unwrapped == record);
}

}  // namespace

void KMM_selfTest() {
    auto store = KMM_create();
    const KeyRecord first = ImportAesKey(*store, kAesKey, 32);
    const KeyRecord second = ImportAesKey(*store, kAesKey | kKeyWrapped, 16);
    KMM_wrapStoredKey(*store, first.keyId);
    KMM_unwrapStoredKey(*store, first.keyId);
    ReportStage(1, ReadsBack(*store, first));

    KMMKeySource source;
    source.rsaPair = GenerateRsaPair;
    std::uint32_t pairId = 0;
    KMM_generateKey(*store, source, kKeyClassRsa | kKeyBothParts | kKeyWrapped, 1024, pairId);
    KMM_wrapStoredKey(*store, first.keyId);
    ReportStage(2, PartsMakeTheWhole(*store, pairId) && ReadsBack(*store, first));

    KMM_deleteKey(*store, first.keyId);
    for (int repeat = 0; repeat < 3; ++repeat) {
        KMM_unwrapStoredKey(*store, second.keyId);
    }
    ReportStage(3, ReadsBack(*store, second));
    KMM_deleteKey(*store, second.keyId);
    KMM_destroy(store);
}

void KMM_testKeyWrap() {
    TestWrapVector(16, HexBytes("1FA68B0A8112B447AEF34BD8FB5A7B829D3E862371D2CFE5"));
    TestWrapVector(24, HexBytes("96778B25AE6CA435F92B5B97C050AED2468AB8A17AD84E5D"));
    TestWrapVector(32, HexBytes("64E8C3F9CE0F5BA263E9777905818A2A93C8191E7D6E8AE7"));
    TestWrapVector(24, HexBytes("031D33264E15D33268F24EC260743EDCE1C6C7DDEE725A936BA814915C6762D2"));
    TestWrapVector(32, HexBytes("A8F9BC1612C68B3FF6E6F4FBE30E71E4769C8B80A32CB8958CD5D17D6B254DA1"));
    TestWrapVector(32, HexBytes("28C9F404C4B810F4CBCCB35CFB87F8263F5786E2D80ED326CBC7F0E71A99F43BFB988B9B7A02DD21"));
}

void KMM_testCodecs() {
    KMMThreeNumberKey numbers;
    numbers.keyId = 0x6789ABCD;
    numbers.type = 0x12345678;
    for (std::size_t i = 0; i < numbers.fields.size(); ++i) {
        numbers[i] = Pattern(128, i);
    }
    TestRoundTrip(numbers, KMMThreeNumberKey());

    CrALSymmetricKey symmetric(kAesKey, Pattern(32, 0));
    symmetric.keyId = 0x5E4D3C2B;
    symmetric.type = 0xA1B2C3D4;
    TestRoundTrip(symmetric, CrALSymmetricKey(kAesKey));
}

void KMM_testStoredForms() {
    KMMStore store;
    store.masterKey = ToSecureBytes(kShortTestKek);
    for (const std::uint32_t form : {0U, kKeyWrapped}) {
        const KeyRecord key = ImportAesKey(store, kAesKey | form, 32);
        Expect(ReadsBack(store, key));
        Expect(KMM_wrapStoredKey(store, key.keyId) == KMM_OK && ReadsBack(store, key));
        Expect(KMM_unwrapStoredKey(store, key.keyId) == KMM_OK && ReadsBack(store, key));
    }
}

void KMM_testShares() {
    const CrALSymmetricKey key(kAesKey, Pattern(32, 0));
    KeyRecord shareA;
    KeyRecord shareB;
    KeyRecord joined;
    KMM_splitKey(key, shareA, shareB);
    Expect(KMM_combineKey(joined, shareA, shareB) == KMM_OK && joined == key);
}

}  // namespace crypto
