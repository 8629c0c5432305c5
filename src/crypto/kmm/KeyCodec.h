// The serialized forms of a key record: its header words, then each number behind its length, all words
// little-endian. In the wrapped form a secret is its length, its wrapped length and its RFC 3394 wrap.
#pragma once

#include "crypto/core/Aes.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

// With a key schedule the form is the wrapped one, without it the plain one.
SecureBytes KMM_serializeKey(const KeyRecord& record, const AesSchedule* encryptionKey);

// The record comes in as the kind to read. It stays unchanged unless the bytes are exactly one sound form of it.
KMMResult KMM_deserializeKey(KeyRecord& record, ByteView bytes, const AesSchedule* decryptionKey);

// kKeyWrapped in the flags selects the wrapped form.
std::size_t KMM_serializedLength(const KeyRecord& record, std::uint32_t flags);

}  // namespace crypto
