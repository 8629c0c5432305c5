/*
 * Produces random bytes by running AES over a chaining state that the caller owns. A request
 * checks the room in the output, then mixes a fresh date vector into the state and encrypts block
 * after block, replacing the state each time. The key is shared by all callers in the process, the
 * state is not.
 */
#include "crypto/core/RandomGenerator.h"

#include <ctime>

#include "crypto/core/SecureRandom.h"

namespace crypto {
namespace {

AesSchedule DrawGeneratorKey() {
    SecureBytes key(kAesBlockSize);
    FillSecureRandom(key);
    AesSchedule schedule;
    KVRT_setEncryptKeyAES(schedule, key);
    return schedule;
}

// The calendar time, the processor clock and two random words.
AesBlock MakeDateVector() {
    // The random fill must come first: the two clocks then replace bytes 0 to 7, and bytes 8 to 15
    // stay random.
    AesBlock dateVector = SecureRandomBytes<kAesBlockSize>();
    StoreLittleEndian(dateVector.data(), static_cast<std::uint32_t>(std::time(nullptr)));
    StoreLittleEndian(&dateVector[4], static_cast<std::uint32_t>(std::clock()));
    return dateVector;
}

}  // namespace

CoreResult KVRT_seedRNG(RandomState& state, AesBlockIn seed) {
    return Deliver(seed, state);
}

CoreResult KVRT_generateX931Random(RandomState& state, std::size_t bits, MutableBytes output) {
    // Initialised by the first call, with the language's guarantee that concurrent first calls
    // draw just one key.
    static const AesSchedule kGeneratorKey = DrawGeneratorKey();
    const CoreResult result = CheckRoom(output, BytesForBits(bits));
    if (result == KVRT_OK) {
        ExpandRandomState(kGeneratorKey, MakeDateVector(), state, output.first(BytesForBits(bits)));
    }
    return result;
}

void ExpandRandomState(const AesSchedule& key, const AesBlock& dateVector, RandomState& state, MutableBytes output) {
    AesBlock intermediate;
    KVRT_AESEncrypt(key, dateVector, intermediate);
    // Zero, so that an empty output leaves the state unchanged in the final XOR.
    AesBlock feedback{};
    AesBlock random;
    while (!output.empty()) {
        feedback = intermediate;
        XorInto(feedback, state);
        KVRT_AESEncrypt(key, feedback, random);
        // The next state is the encryption of this block's input XORed with its output, so
        // successive blocks differ although the date vector stays the same.
        XorInto(feedback, random);
        KVRT_AESEncrypt(key, feedback, state);

        // The last block may be cut: 20 bytes take 16 from the first round and 4 from the second.
        const std::size_t count = std::min(output.size(), random.size());
        CopyBytes(output, ByteView(random).first(count));
        output = output.subspan(count);
    }
    XorInto(state, feedback);
    WipeObject(random);
}

}  // namespace crypto
