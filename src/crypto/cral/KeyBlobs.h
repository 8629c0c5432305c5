// The blobs in which public keys leave and enter the session API: the record's header words, then each number's
// length and a field of its full capacity, all words big-endian. An RSA blob has 4136 bytes, an EC blob 240.
#pragma once

#include "crypto/cral/CrALResult.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

SecureBytes encode_key_blob(const KeyRecord& record);

// The record comes in as the kind to read. CRAL_KEY_SIZE_INVALID for a blob of another size, or with a number that is
// longer than its field.
CrALResult decode_key_blob(ByteView blob, KeyRecord& record);

}  // namespace crypto
