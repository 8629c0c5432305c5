#include "crypto/kmm/KeyStoreFile.h"

#include <istream>
#include <ostream>

#include "crypto/Settings.h"
#include "crypto/kmm/KeyCodec.h"
#include "crypto/kmm/KeyWrap.h"

namespace crypto {
namespace {

using EntryHeader = ByteArray<12>;

constexpr std::size_t kLengthOffset = 0;
constexpr std::size_t kLengthWordSize = sizeof(std::uint32_t);
constexpr std::size_t kKeyIdOffset = 4;
constexpr std::size_t kTypeOffset = 8;
constexpr std::uint32_t kLargestRecord = 16544;

void Write(std::ostream& file, ByteView bytes) {
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool Read(std::istream& file, MutableBytes bytes) {
    return !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).fail();
}

// Reads what is there, up to the size of `bytes`, and gives its count.
std::size_t ReadUpTo(std::istream& file, MutableBytes bytes) {
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<std::size_t>(file.gcount());
}

KMMResult ExportEntry(KMMStore& store, std::uint32_t keyId, const AesSchedule& fileKey, std::ostream& file) {
    const std::uint32_t type = store.keys.Find(keyId)->type;
    KeyRecord record;
    // Both parts, whatever the type says: an imported blob is filed as public but may carry private numbers.
    if (const KMMResult result = KMM_getKey(store, type | kKeyBothParts, keyId, record); result != KMM_OK) {
        return result;
    }
    const SecureBytes bytes = KMM_serializeKey(record, &fileKey);
    EntryHeader header;
    StoreLittleEndian(&header[kLengthOffset], static_cast<std::uint32_t>(bytes.size()));
    StoreLittleEndian(&header[kKeyIdOffset], ~keyId);
    StoreLittleEndian(&header[kTypeOffset], ~type);
    Write(file, header);
    Write(file, bytes);
    return KMM_OK;
}

KMMResult ImportEntry(KMMStore& store, const AesSchedule& fileKey, const EntryHeader& header, std::istream& file) {
    const std::uint32_t length = LoadLittleEndian<std::uint32_t>(&header[kLengthOffset]);
    const std::uint32_t type = ~LoadLittleEndian<std::uint32_t>(&header[kTypeOffset]);
    std::uint32_t keyId = ~LoadLittleEndian<std::uint32_t>(&header[kKeyIdOffset]);
    std::optional<KeyRecord> record = NewKeyRecord(type);
    if (!record || length > kLargestRecord) {
        return KMM_ERR_DAMAGED;
    }
    SecureBytes bytes(length);
    if (!Read(file, bytes) || KMM_deserializeKey(*record, bytes, &fileKey) != KMM_OK) {
        return KMM_ERR_DAMAGED;
    }
    return KMM_addKey(store, type, std::move(*record), (type & kKeyWrapped) | kKeepKeyId, keyId);
}

}  // namespace

KMMResult KMM_exportToFile(KMMStore& store, std::ostream& file) {
    if (store.keys.Count() == 0) {
        return KMM_ERR_FAILED;
    }
    const AesSchedule fileKey = KMM_setEncryptKeyAES(kKeyStoreFileKey);
    for (const std::uint32_t keyId : store.keys.KeysInLevelOrder()) {
        if (const KMMResult result = ExportEntry(store, keyId, fileKey, file); result != KMM_OK) {
            return result;
        }
    }
    return file.flush() ? KMM_OK : KMM_ERR_FILE;
}

KMMResult KMM_importFromFile(KMMStore& store, std::istream& file) {
    store.keys.Clear();
    store.records.Clear();
    const AesSchedule fileKey = KMM_setDecryptKeyAES(kKeyStoreFileKey);
    for (;;) {
        EntryHeader header;
        const std::size_t headerRead = ReadUpTo(file, header);
        // The file ends where no whole length word is left. Stored files may have one to three bytes after their last
        // entry, and their keys are still read.
        if (headerRead < kLengthWordSize) {
            return file.bad() ? KMM_ERR_FILE : KMM_OK;
        }
        if (headerRead < header.size()) {
            return KMM_ERR_DAMAGED;
        }
        if (const KMMResult result = ImportEntry(store, fileKey, header, file); result != KMM_OK) {
            return result;
        }
    }
}

}  // namespace crypto
