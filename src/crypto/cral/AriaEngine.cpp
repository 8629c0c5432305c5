/*
 * Runs ARIA block by block on zero-terminated text, with the schedule kept in the holder from init
 * to final. The direction matters only for the schedule and the lengths, as the same
 * KVRT_ARIACrypt call serves both.
 */
#include "crypto/cral/CipherAdapters.h"

namespace crypto {

CrALResult aria_cipher_init(const CipherCall& call, ByteView key) {
    const auto setKey = call.direction == Direction::Encrypt ? KVRT_ARIASetEncryptKey : KVRT_ARIASetDecryptKey;
    AriaSchedule schedule;
    // The mapping check lets 160 bits through, which ARIA does not have.
    if (setKey(schedule, key) == 0) {
        return CRAL_KEY_SIZE_INVALID;
    }
    // Stored only once the key is accepted, so a refused key leaves the holder's schedule as it
    // was.
    call.holder.ariaKey = schedule;
    return CRAL_OK;
}

CrALResult aria_cipher_update(const CipherCall& call, ByteView input, MutableBytes output, std::size_t& outputLength) {
    if (!call.holder.ariaKey) {
        return CRAL_FUNCTION_FAILED;
    }
    const bool encrypt = call.direction == Direction::Encrypt;
    SecureBytes data = ToSecureBytes(input);
    // Encryption goes up to the next block even from a full one, to fit the zero byte: 5 bytes
    // become 16, and 16 become 32.
    data.resize((input.size() / kAriaBlockSize + (encrypt ? 1 : 0)) * kAriaBlockSize);
    for (MutableBytes rest = data; !rest.empty(); rest = rest.subspan(kAriaBlockSize)) {
        AriaBlock block;
        CopyBytes(block, rest.first(kAriaBlockSize));
        CopyBytes(rest, KVRT_ARIACrypt(*call.holder.ariaKey, block));
    }
    const CrALResult result = CopyOut(data, output, outputLength);
    if (result == CRAL_OK && !encrypt) {
        // The output needs room for all decrypted blocks, not just for the text. Without a zero
        // byte the length stays whole.
        outputLength = static_cast<std::size_t>(std::find(data.begin(), data.end(), 0) - data.begin());
    }
    return result;
}

CrALResult aria_cipher_final(const CipherCall& call, MutableBytes /*output*/, std::size_t& /*outputLength*/) {
    call.holder.ariaKey.reset();
    return CRAL_OK;
}

}  // namespace crypto
