/*
 * Turns a key into a permutation of the 256 byte values and XORs data with the stream drawn from
 * it. Initialisation must come before processing; the context then carries the position, so calls
 * of 3 and 5 bytes give the same result as one of 8. Encryption and decryption are the same
 * operation.
 */
#include "crypto/core/Rc4.h"

#include <numeric>

namespace crypto {
namespace {

constexpr std::size_t kLargestKey = 32;

void KVRT_RC4SetKey(Rc4Context& context, ByteView key) {
    auto& state = context.state;
    std::iota(state.begin(), state.end(), std::uint8_t{0});
    std::uint8_t j = 0;
    for (std::size_t n = 0; n < state.size(); ++n) {
        // The key repeats over all 256 steps, so it must not be empty. j wraps modulo 256 by its
        // type.
        j += state[n] + key[n % key.size()];
        std::swap(state[n], state[j]);
    }
    context.i = 0;
    context.j = 0;
}

void KVRT_RC4Crypt(Rc4Context& context, ByteView input, MutableBytes output) {
    // These are references in the order of the members, so the position advances in the context
    // itself.
    auto& [i, j, state] = context;
    for (std::size_t n = 0; n < input.size(); ++n) {
        ++i;
        j += state[i];
        std::swap(state[i], state[j]);
        // The sum is an int of up to 510 and needs the modulo to stay inside the table.
        output[n] = input[n] ^ state[(state[i] + state[j]) % state.size()];
    }
}

}  // namespace

CoreResult KVRT_initRC4(Rc4Context& context, ModeId /*mode*/, PaddingId /*padding*/, KeyView key, IvView /*iv*/) {
    if (!key) {
        return KVRT_ERR_NULL;
    }
    if (key->empty() || key->size() > kLargestKey) {
        return KVRT_ERR_PARAMETER;
    }
    KVRT_RC4SetKey(context, *key);
    return KVRT_OK;
}

CoreResult KVRT_processRC4(Rc4Context& context, ByteView input, MutableBytes output, std::size_t& outputLength) {
    // Too little room returns before the stream advances, and outputLength keeps its value.
    const CoreResult result = CheckRoom(output, input.size());
    if (result == KVRT_OK) {
        KVRT_RC4Crypt(context, input, output);
        outputLength = input.size();
    }
    return result;
}

}  // namespace crypto
