/*
 * Produces the SNOW 2.0 keystream and combines it with the data by exclusive or, so one routine
 * both encrypts and decrypts. The context holds a ring of sixteen words and the two registers r1
 * and r2, and Clock moves all of them on by one step. Initialization has to come first, and later
 * process calls continue the same keystream.
 */
#include "crypto/core/Snow2.h"

#include "crypto/core/GaloisField.h"

namespace crypto {
namespace {

constexpr std::size_t kWordSize = 4;
constexpr std::size_t kIvSize = 16;
constexpr int kInitializationClocks = 32;

// The register's field is built over GF(2^8) with this polynomial, whose root is called beta.
constexpr unsigned kPolynomial = 0x1A9;

// The argument arrives as exponents of beta and is turned in place into the field elements that
// TabulateBytes scales.
constexpr auto MakeAlphaTable(ByteArray<4> powersOfBeta) {
    for (std::uint8_t& entry : powersOfBeta) {
        entry = FieldPower(2, entry, kPolynomial);
    }
    return TabulateBytes([&](unsigned value) { return FieldScale(powersOfBeta, value, kPolynomial); });
}

constexpr auto kMultiplyByAlpha = MakeAlphaTable({23, 245, 48, 239});
constexpr auto kDivideByAlpha = MakeAlphaTable({16, 39, 6, 64});

// One column of an AES round, with row 0 in the low byte.
constexpr auto kColumnTable = TabulateBytes([](unsigned value) { return FieldScale({3, 1, 1, 2}, kAesSBox[value]); });

// One table serves all four byte positions: the entry for the byte at bit 8 is rotated left by 8,
// and so on.
std::uint32_t Substitute(std::uint32_t word) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        result ^= std::rotl(kColumnTable[(word >> shift) & 0xFF], shift);
    }
    return result;
}

std::uint32_t MachineOutput(Snow2Context& s) {
    return (s.r1 + s[15]) ^ s.r2;
}

void Clock(Snow2Context& s, std::uint32_t extraFeedback) {
    // The new word overwrites s0, and moving first on by one then makes that place s15. A shift by
    // one byte plus a table word for the byte shifted out multiplies s0 by alpha and divides s11
    // by it.
    s[0] =
        (s[0] << 8) ^ kMultiplyByAlpha[s[0] >> 24] ^ s[2] ^ (s[11] >> 8) ^ kDivideByAlpha[s[11] & 0xFF] ^ extraFeedback;
    // r2 receives the substitution of the old r1, while the new r1 is built from the old r2. This
    // must precede the move of first, which renumbers s[5].
    s.r2 = Substitute(std::exchange(s.r1, s.r2 + s[5]));
    s.first = (s.first + 1) % s.lfsr.size();
}

void KVRT_SNOW2Init(Snow2Context& s, ByteView key, ByteView iv) {
    s = {};
    // From s15 downwards: the key, its complement, and for a short key both again.
    const std::size_t keyWords = key.size() / kWordSize;
    for (std::size_t i = 0; i < s.lfsr.size(); ++i) {
        const std::uint32_t word = LoadBigEndian<std::uint32_t>(&key[i % keyWords * kWordSize]);
        // A 16-byte key fills s15 to s12, its complement s11 to s8, and both repeat below; a
        // 32-byte key fills s15 to s8 and its complement the rest.
        s[15 - i] = (i / keyWords) % 2 == 0 ? word : ~word;
    }
    constexpr std::size_t kIvPlaces[] = {9, 10, 12, 15};
    for (std::size_t i = 0; i < std::size(kIvPlaces); ++i) {
        s[kIvPlaces[i]] ^= LoadBigEndian<std::uint32_t>(&iv[i * kWordSize]);
    }
    for (int i = 0; i < kInitializationClocks; ++i) {
        // The machine's output is taken before the clock and fed back into the register, and no
        // keystream is given out yet.
        Clock(s, MachineOutput(s));
    }
}

std::uint32_t KVRT_SNOW2KeystreamWord(Snow2Context& s) {
    Clock(s, 0);
    return MachineOutput(s) ^ s[0];
}

}  // namespace

CoreResult KVRT_initSNOW2(Snow2Context& context, ModeId /*mode*/, PaddingId /*padding*/, KeyView key, IvView iv) {
    if (!key || !iv) {
        return KVRT_ERR_NULL;
    }
    if ((key->size() != 16 && key->size() != 32) || iv->size() != kIvSize) {
        return KVRT_ERR_PARAMETER;
    }
    KVRT_SNOW2Init(context, *key, *iv);
    return KVRT_OK;
}

CoreResult KVRT_processSNOW2(Snow2Context& context, ByteView input, MutableBytes output, std::size_t& outputLength) {
    if (const CoreResult room = CheckRoom(output, input.size()); room != KVRT_OK) {
        return room;
    }
    // Refused before any keystream word is drawn, so the context does not move on.
    if (input.size() % kWordSize != 0) {
        return KVRT_ERR_PARAMETER;
    }
    for (std::size_t i = 0; i < input.size(); i += kWordSize) {
        StoreBigEndian(&output[i], LoadBigEndian<std::uint32_t>(&input[i]) ^ KVRT_SNOW2KeystreamWord(context));
    }
    outputLength = input.size();
    return KVRT_OK;
}

}  // namespace crypto
