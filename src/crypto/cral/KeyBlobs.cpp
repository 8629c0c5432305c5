#include "crypto/cral/KeyBlobs.h"

namespace crypto {
namespace {

constexpr std::size_t kWordSize = sizeof(std::uint32_t);

std::size_t BlobSize(const KeyRecord& record) {
    std::size_t size = kWordSize * record.HeaderWords().size();
    for (const KeyField& field : record.fields) {
        size += kWordSize + field.capacity;
    }
    return size;
}

// Splits the first bytes off.
template <class Span>
Span Take(Span& bytes, std::size_t count) {
    return std::exchange(bytes, bytes.subspan(count)).first(count);
}

}  // namespace

SecureBytes encode_key_blob(const KeyRecord& record) {
    SecureBytes blob(BlobSize(record));
    MutableBytes rest = blob;
    for (const std::uint32_t word : record.HeaderWords()) {
        StoreBigEndian(Take(rest, kWordSize).data(), word);
    }
    for (const KeyField& field : record.fields) {
        StoreBigEndian(Take(rest, kWordSize).data(), static_cast<std::uint32_t>(field.bytes.size()));
        CopyBytes(Take(rest, field.capacity), field.bytes);
    }
    return blob;
}

CrALResult decode_key_blob(ByteView blob, KeyRecord& record) {
    if (blob.size() != BlobSize(record)) {
        return CRAL_KEY_SIZE_INVALID;
    }
    std::vector<std::uint32_t> header = record.HeaderWords();
    for (std::uint32_t& word : header) {
        word = LoadBigEndian<std::uint32_t>(Take(blob, kWordSize).data());
    }
    record.SetHeaderWords(header);
    for (KeyField& field : record.fields) {
        const std::uint32_t length = LoadBigEndian<std::uint32_t>(Take(blob, kWordSize).data());
        if (length > field.capacity) {
            return CRAL_KEY_SIZE_INVALID;
        }
        field.bytes = ToSecureBytes(Take(blob, field.capacity).first(length));
    }
    return CRAL_OK;
}

}  // namespace crypto
