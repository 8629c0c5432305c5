#include "crypto/kmm/KeyCodec.h"

#include "crypto/kmm/KeyWrap.h"

namespace crypto {
namespace {

constexpr std::size_t kWordSize = sizeof(std::uint32_t);

void AppendWord(SecureBytes& output, std::size_t word) {
    output.resize(output.size() + kWordSize);
    StoreLittleEndian(&output[output.size() - kWordSize], static_cast<std::uint32_t>(word));
}

// The secret is filled up with zeros to whole units. An empty one cannot be wrapped; a unit of zeros stands for it.
SecureBytes WrapSecret(SecureBytes secret, const AesSchedule& key) {
    SecureBytes wrapped(kWrapUnit);
    if (!secret.empty()) {
        secret.resize(KMM_wrappedLength(secret.size()) - kWrapUnit);
        KMM_wrapKeyRFC3394(key, secret, wrapped);
    }
    return wrapped;
}

class Reader {
public:
    explicit Reader(ByteView bytes) : m_rest(bytes) {}

    bool AtEnd() const { return m_rest.empty(); }

    bool Read(std::size_t count, SecureBytes& bytes) {
        if (count > m_rest.size()) {
            return false;
        }
        bytes = ToSecureBytes(m_rest.first(count));
        m_rest = m_rest.subspan(count);
        return true;
    }

    bool Read(std::uint32_t& word) {
        SecureBytes bytes;
        if (!Read(kWordSize, bytes)) {
            return false;
        }
        word = LoadLittleEndian<std::uint32_t>(bytes.data());
        return true;
    }

private:
    ByteView m_rest;
};

bool ReadField(Reader& reader, KeyField& field, const AesSchedule* key) {
    std::uint32_t length = 0;
    if (!reader.Read(length) || length > field.capacity) {
        return false;
    }
    if (key == nullptr || !field.IsSecret()) {
        return reader.Read(length, field.bytes);
    }
    std::uint32_t wrappedLength = 0;
    SecureBytes wrapped;
    if (!reader.Read(wrappedLength) || wrappedLength != KMM_wrappedLength(length) ||
        !reader.Read(wrappedLength, wrapped) ||
        (length != 0 && KMM_unwrapKeyRFC3394(*key, wrapped, field.bytes) <= 0)) {
        return false;
    }
    field.bytes.resize(length);
    return true;
}

}  // namespace

SecureBytes KMM_serializeKey(const KeyRecord& record, const AesSchedule* encryptionKey) {
    SecureBytes output;
    output.reserve(KMM_serializedLength(record, encryptionKey != nullptr ? kKeyWrapped : 0));
    for (const std::uint32_t word : record.HeaderWords()) {
        AppendWord(output, word);
    }
    for (const KeyField& field : record.fields) {
        AppendWord(output, field.bytes.size());
        if (encryptionKey != nullptr && field.IsSecret()) {
            AppendWord(output, KMM_wrappedLength(field.bytes.size()));
            Append(output, WrapSecret(field.bytes, *encryptionKey));
        } else {
            Append(output, field.bytes);
        }
    }
    return output;
}

KMMResult KMM_deserializeKey(KeyRecord& record, ByteView bytes, const AesSchedule* decryptionKey) {
    Reader reader(bytes);
    KeyRecord result = record;
    std::vector<std::uint32_t> header = result.HeaderWords();
    bool sound = true;
    for (std::uint32_t& word : header) {
        sound = sound && reader.Read(word);
    }
    for (KeyField& field : result.fields) {
        sound = sound && ReadField(reader, field, decryptionKey);
    }
    if (!sound || !reader.AtEnd()) {
        return KMM_ERR_DAMAGED;
    }
    result.SetHeaderWords(header);
    record = std::move(result);
    return KMM_OK;
}

std::size_t KMM_serializedLength(const KeyRecord& record, std::uint32_t flags) {
    std::size_t length = kWordSize * (record.HeaderWords().size() + record.fields.size());
    for (const KeyField& field : record.fields) {
        const bool wrapped = (flags & kKeyWrapped) != 0 && field.IsSecret();
        length += wrapped ? kWordSize + KMM_wrappedLength(field.bytes.size()) : field.bytes.size();
    }
    return length;
}

}  // namespace crypto
