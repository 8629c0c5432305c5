/*
 * Checks the length of a key and expands it into the schedule that Encrypt and Decrypt read; a key
 * of the wrong length gives false and leaves the schedule untouched.
 */
#include "crypto/core/BlockModes.h"

namespace crypto {

bool AesCipher::SetKey(ByteView key, Direction direction) {
    const auto setKey = direction == Direction::Encrypt ? KVRT_setEncryptKeyAES : KVRT_setDecryptKeyAES;
    // The length is compared first, so setKey sees only keys of the size this object was built
    // for.
    return key.size() == keySize && setKey(schedule, key) != 0;
}

bool DesCipher::SetKey(ByteView key, Direction direction) {
    if (key.size() != kDesBlockSize) {
        return false;
    }
    KVRT_setKeyDES(schedule, key.first<kDesBlockSize>(), direction);
    return true;
}

bool TdesCipher::SetKey(ByteView key, Direction direction) {
    if (key.size() != 2 * kDesBlockSize && key.size() != 3 * kDesBlockSize) {
        return false;
    }
    KVRT_setKeyTDES(schedules, key, direction);
    return true;
}

}  // namespace crypto
