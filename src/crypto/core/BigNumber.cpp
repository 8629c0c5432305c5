#include "crypto/core/BigNumber.h"

#include <bit>
#include <limits>

#include "crypto/core/SecureRandom.h"

namespace crypto {
namespace {

using Word = KVRT_BN::Word;
using Words = KVRT_BN::Words;
using DoubleWord = std::uint64_t;
using WordSpan = std::span<Word>;
using WordView = std::span<const Word>;

constexpr std::size_t kWordBits = KVRT_BN::kWordBits;

Word WordAt(WordView words, std::size_t index) {
    return index < words.size() ? words[index] : 0;
}

// The target is at least as long as the operand. Returns whether a carry left the target.
bool AddInPlace(WordSpan target, WordView operand) {
    DoubleWord carry = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
        carry += DoubleWord{target[i]} + WordAt(operand, i);
        target[i] = static_cast<Word>(carry);
        carry >>= kWordBits;
    }
    return carry != 0;
}

// Likewise; returns whether the result went below zero.
bool SubtractInPlace(WordSpan target, WordView operand) {
    Word borrow = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const DoubleWord difference = DoubleWord{target[i]} - WordAt(operand, i) - borrow;
        target[i] = static_cast<Word>(difference);
        borrow = static_cast<Word>(difference >> kWordBits) & 1;
    }
    return borrow != 0;
}

// Adds to a the magnitude of b under the given sign.
KVRT_BN AddSigned(const KVRT_BN& a, const KVRT_BN& b, bool bNegative) {
    const bool aIsLarger = KVRT_compareBN(a, b) >= 0;
    const Words& larger = aIsLarger ? a.words : b.words;
    const Words& smaller = aIsLarger ? b.words : a.words;
    Words result(larger.size() + 1);
    std::copy(larger.begin(), larger.end(), result.begin());
    if (a.negative == bNegative) {
        AddInPlace(result, smaller);
    } else {
        SubtractInPlace(result, smaller);
    }
    return KVRT_BN(std::move(result), aIsLarger ? a.negative : bNegative);
}

// Knuth's algorithm D. The divisor's top bit is set and the dividend has a spare top word; it becomes the remainder.
Words DivideNormalized(Words& dividend, const Words& divisor) {
    const std::size_t size = divisor.size();
    Words quotient(dividend.size() - size);
    Words product(size + 1);
    for (std::size_t position = quotient.size(); position-- > 0;) {
        const WordSpan window = WordSpan(dividend).subspan(position, size + 1);
        const DoubleWord top = (DoubleWord{window[size]} << kWordBits) | window[size - 1];
        auto estimate = static_cast<Word>(std::min<DoubleWord>(top / divisor.back(), std::numeric_limits<Word>::max()));

        std::fill(product.begin(), product.end(), 0);
        product[size] = MultiplyAddWords(product.data(), divisor.data(), size, estimate);
        // The estimate is at most two too large.
        for (bool tooLarge = SubtractInPlace(window, product); tooLarge; tooLarge = !AddInPlace(window, divisor)) {
            --estimate;
        }
        quotient[position] = estimate;
    }
    return quotient;
}

}  // namespace

KVRT_BN::KVRT_BN(Words magnitude, bool isNegative) : words(std::move(magnitude)) {
    while (!words.empty() && words.back() == 0) {
        words.pop_back();
    }
    negative = isNegative && !words.empty();
}

bool KVRT_BN::Bit(std::size_t index) const {
    return ((WordAt(words, index / kWordBits) >> (index % kWordBits)) & 1) != 0;
}

void KVRT_BN::SetBit(std::size_t index) {
    words.resize(std::max(words.size(), index / kWordBits + 1));
    words[index / kWordBits] |= Word{1} << (index % kWordBits);
}

Word MultiplyAddWords(Word* sum, const Word* words, std::size_t count, Word factor) {
    Word carry = 0;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < count; ++i) {
        const DoubleWord total = DoubleWord{words[i]} * factor + sum[i] + carry;
        sum[i] = static_cast<Word>(total);
        carry = static_cast<Word>(total >> kWordBits);
    }
    return carry;
}

KVRT_BN KVRT_bytesToBN(ByteView bytes) {
    Words words((bytes.size() + sizeof(Word) - 1) / sizeof(Word));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        words[i / sizeof(Word)] |= Word{bytes[bytes.size() - 1 - i]} << (8 * (i % sizeof(Word)));
    }
    return KVRT_BN(std::move(words));
}

SecureBytes KVRT_BNToBytes(const KVRT_BN& a, std::size_t size) {
    SecureBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[size - 1 - i] = static_cast<std::uint8_t>(WordAt(a.words, i / sizeof(Word)) >> (8 * (i % sizeof(Word))));
    }
    return bytes;
}

CoreResult KVRT_BNToFixedBytes(const KVRT_BN& a, MutableBytes output) {
    const CoreResult result = CheckRoom(output, BytesForBits(KVRT_bitLengthBN(a)));
    if (result == KVRT_OK) {
        CopyBytes(output, KVRT_BNToBytes(a, output.size()));
    }
    return result;
}

SecureBytes SignificantBytes(const KVRT_BN& a) {
    return KVRT_BNToBytes(a, BytesForBits(KVRT_bitLengthBN(a)));
}

std::size_t KVRT_bitLengthBN(const KVRT_BN& a) {
    return a.IsZero() ? 0 : kWordBits * a.words.size() - std::countl_zero(a.words.back());
}

int KVRT_compareBN(const KVRT_BN& a, const KVRT_BN& b) {
    for (std::size_t i = std::max(a.words.size(), b.words.size()); i-- > 0;) {
        if (WordAt(a.words, i) != WordAt(b.words, i)) {
            return WordAt(a.words, i) < WordAt(b.words, i) ? -1 : 1;
        }
    }
    return 0;
}

int KVRT_compareSignedBN(const KVRT_BN& a, const KVRT_BN& b) {
    const int order = a.negative == b.negative ? KVRT_compareBN(a, b) : 1;
    return a.negative ? -order : order;
}

KVRT_BN KVRT_addBN(const KVRT_BN& a, const KVRT_BN& b) {
    return AddSigned(a, b, b.negative);
}

KVRT_BN KVRT_subBN(const KVRT_BN& a, const KVRT_BN& b) {
    return AddSigned(a, b, !b.negative);
}

KVRT_BN KVRT_mulBN(const KVRT_BN& a, const KVRT_BN& b) {
    Words product(a.words.size() + b.words.size());
    for (std::size_t i = 0; i < b.words.size(); ++i) {
        product[i + a.words.size()] = MultiplyAddWords(&product[i], a.words.data(), a.words.size(), b.words[i]);
    }
    return KVRT_BN(std::move(product), a.negative != b.negative);
}

KVRT_BN KVRT_shiftLeftBN(const KVRT_BN& a, std::size_t bits) {
    const std::size_t offset = bits / kWordBits;
    Words result(a.words.size() + offset + 1);
    for (std::size_t i = 0; i < a.words.size(); ++i) {
        const DoubleWord shifted = DoubleWord{a.words[i]} << (bits % kWordBits);
        result[offset + i] |= static_cast<Word>(shifted);
        result[offset + i + 1] = static_cast<Word>(shifted >> kWordBits);
    }
    return KVRT_BN(std::move(result), a.negative);
}

KVRT_BN KVRT_shiftRightBN(const KVRT_BN& a, std::size_t bits) {
    const WordView kept = WordView(a.words).subspan(std::min(bits / kWordBits, a.words.size()));
    Words result(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const DoubleWord pair = (DoubleWord{WordAt(kept, i + 1)} << kWordBits) | kept[i];
        result[i] = static_cast<Word>(pair >> (bits % kWordBits));
    }
    return KVRT_BN(std::move(result), a.negative);
}

CoreResult KVRT_divBN(KVRT_BN* quotient, KVRT_BN* remainder, const KVRT_BN& a, const KVRT_BN& b) {
    if ((quotient == nullptr && remainder == nullptr) || b.IsZero()) {
        return KVRT_ERR_PARAMETER;
    }
    KVRT_BN whole;
    KVRT_BN rest = a;
    if (KVRT_compareBN(a, b) >= 0) {
        const std::size_t shift = std::countl_zero(b.words.back());
        Words dividend = KVRT_shiftLeftBN(a, shift).words;
        dividend.resize(a.words.size() + 1);
        whole = KVRT_BN(DivideNormalized(dividend, KVRT_shiftLeftBN(b, shift).words), a.negative != b.negative);
        rest = KVRT_shiftRightBN(KVRT_BN(std::move(dividend), a.negative), shift);
    }
    if (quotient != nullptr) {
        *quotient = std::move(whole);
    }
    if (remainder != nullptr) {
        *remainder = std::move(rest);
    }
    return KVRT_OK;
}

KVRT_BN KVRT_randomBN(std::size_t bits) {
    SecureBytes bytes(BytesForBits(bits));
    FillSecureRandom(bytes);
    return KVRT_shiftRightBN(KVRT_bytesToBN(bytes), 8 * bytes.size() - bits);
}

}  // namespace crypto
