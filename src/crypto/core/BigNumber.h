// Signed integers of any size, for RSA, DSA and the elliptic curves. Nothing here runs in constant time.
#pragma once

#include "crypto/core/CoreResult.h"

namespace crypto {

// Always trimmed: no leading zero words, and zero is not negative. The words are wiped when they are released.
struct KVRT_BN {
    using Word = std::uint32_t;
    using Words = std::vector<Word, WipingAllocator<Word>>;
    static constexpr std::size_t kWordBits = 32;

    KVRT_BN() = default;
    explicit KVRT_BN(Word value) : KVRT_BN(Words{value}) {}
    explicit KVRT_BN(Words magnitude, bool isNegative = false);

    bool IsZero() const { return words.empty(); }
    bool IsOne() const { return !negative && words.size() == 1 && words[0] == 1; }
    bool IsOdd() const { return Bit(0); }
    bool Bit(std::size_t index) const;
    void SetBit(std::size_t index);
    bool operator==(const KVRT_BN&) const = default;

    bool negative = false;
    Words words;  // least significant first
};

// Byte strings are big-endian and carry the magnitude only.
KVRT_BN KVRT_bytesToBN(ByteView bytes);
// The low `size` bytes, whether or not the number fits.
SecureBytes KVRT_BNToBytes(const KVRT_BN& a, std::size_t size);
// Fills the output, with zeros on the left; KVRT_ERR_BUFFER_TOO_SMALL when the number does not fit.
CoreResult KVRT_BNToFixedBytes(const KVRT_BN& a, MutableBytes output);
SecureBytes SignificantBytes(const KVRT_BN& a);

std::size_t KVRT_bitLengthBN(const KVRT_BN& a);

// Both give -1, 0 or 1; the first looks at the magnitudes only.
int KVRT_compareBN(const KVRT_BN& a, const KVRT_BN& b);
int KVRT_compareSignedBN(const KVRT_BN& a, const KVRT_BN& b);

KVRT_BN KVRT_addBN(const KVRT_BN& a, const KVRT_BN& b);
KVRT_BN KVRT_subBN(const KVRT_BN& a, const KVRT_BN& b);
KVRT_BN KVRT_mulBN(const KVRT_BN& a, const KVRT_BN& b);

// Both shift the magnitude and keep the sign.
KVRT_BN KVRT_shiftLeftBN(const KVRT_BN& a, std::size_t bits);
KVRT_BN KVRT_shiftRightBN(const KVRT_BN& a, std::size_t bits);

// Rounds towards zero, so the remainder has the sign of a. One output may be null, and either may be an input.
// Division by zero gives KVRT_ERR_PARAMETER.
CoreResult KVRT_divBN(KVRT_BN* quotient, KVRT_BN* remainder, const KVRT_BN& a, const KVRT_BN& b);

// A number below 2^bits, from the secure random source.
KVRT_BN KVRT_randomBN(std::size_t bits);

// sum[0..count) += words[0..count) * factor; returns the carry. The inner loop of every multiplication.
KVRT_BN::Word MultiplyAddWords(KVRT_BN::Word* sum, const KVRT_BN::Word* words, std::size_t count, KVRT_BN::Word factor);

}  // namespace crypto
