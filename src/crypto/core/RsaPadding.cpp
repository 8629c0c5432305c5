/*
 * Builds and checks the blocks that RSA exponentiates: PKCS #1 v1.5 for encryption and signatures,
 * OAEP and PSS. The public functions choose between encoding and decoding by the mode. OAEP and
 * PSS lay views over one buffer and mask its parts in place with MGF1; as the mask is an XOR, the
 * same step applies and removes it. Decoders that unmask work on their own copy, so the caller's
 * block is not changed.
 */
#include "crypto/core/RsaPadding.h"

#include "crypto/core/SecureRandom.h"
#include "crypto/core/Sha1.h"

namespace crypto {
namespace {

constexpr std::size_t kHashSize = Sha1::kDigestSize;
// Used for encoding only. The check takes the salt's length from the position of the separator.
constexpr std::size_t kSaltSize = 20;

// 00, the block type, at least eight padding bytes, 00.
constexpr std::size_t kLeastV15Overhead = 11;
constexpr std::size_t kV15HeaderSize = 2;
constexpr std::uint8_t kSignatureBlockType = 1;
constexpr std::uint8_t kEncryptionBlockType = 2;
constexpr std::uint8_t kSignatureFiller = 0xFF;
constexpr auto kSha1DigestInfo = HexBytes("3021300906052b0e03021a05000414");

// The leading 00, the seed, the label's hash and the separator: 42 bytes, so a 128-byte modulus
// has room for 86 bytes of message.
constexpr std::size_t kLeastOaepOverhead = 2 * kHashSize + 2;
constexpr std::uint8_t kSeparator = 1;
constexpr std::uint8_t kPssTrailer = 0xBC;

// The result is empty when every byte has the value, so callers must test for that before they
// read its first byte.
ByteView SkipLeading(ByteView bytes, std::uint8_t value) {
    return {std::find_if(bytes.begin(), bytes.end(), [value](auto byte) { return byte != value; }), bytes.end()};
}

void Mask(MutableBytes target, ByteView seed) {
    XorInto(target, KVRT_MGF1(seed, target.size()));
}

// Ends a block of zeros with the separator and the payload.
void PlaceAtEnd(MutableBytes block, ByteView payload) {
    // The block must be at least one byte longer than the payload. In 107 bytes a payload of 20
    // puts the separator at index 86.
    block[block.size() - payload.size() - 1] = kSeparator;
    CopyBytes(block.last(payload.size()), payload);
}

CoreResult EncodeV15(SecureBytes& encoded, std::uint8_t blockType, ByteView message, std::size_t size) {
    // Must come first: the subtractions below would wrap around for a message that is too long.
    if (message.size() + kLeastV15Overhead > size) {
        return KVRT_ERR_TOO_LONG;
    }
    encoded.assign(size, 0);
    encoded[1] = blockType;
    // Stops one byte before the message and leaves that byte zero as the delimiter. With size 128
    // and a message of 20 bytes, the filler takes 2 to 106, the zero 107 and the message 108 to
    // 127.
    for (std::size_t i = kV15HeaderSize; i < size - message.size() - 1; ++i) {
        // Random filler is redrawn until it is not zero, since the decoder takes the first zero as
        // the end of the filler.
        while (encoded[i] == 0) {
            encoded[i] = blockType == kSignatureBlockType ? kSignatureFiller : SecureRandomBytes<1>()[0];
        }
    }
    CopyBytes(MutableBytes(encoded).last(message.size()), message);
    return KVRT_OK;
}

bool HasV15Header(ByteView encoded, std::uint8_t blockType) {
    // The length test comes first and keeps both index accesses in range.
    return encoded.size() >= kLeastV15Overhead && encoded[0] == 0 && encoded[1] == blockType;
}

CoreResult DecodeV15(SecureBytes& message, ByteView encoded) {
    if (!HasV15Header(encoded, kEncryptionBlockType)) {
        return KVRT_ERR_PARAMETER;
    }
    const ByteView rest(std::find(encoded.begin() + kV15HeaderSize, encoded.end(), 0), encoded.end());
    // rest starts at the delimiter, so this demands eight bytes of filler. In a block of 128 a
    // zero at index 10 passes (117 + 11 = 128), while one at index 9 fails (118 + 11 = 129).
    if (rest.empty() || rest.size() - 1 + kLeastV15Overhead > encoded.size()) {
        return KVRT_ERR_PARAMETER;
    }
    message = ToSecureBytes(rest.subspan(1));
    return KVRT_OK;
}

// Looks only at the header, the filler and the delimiter. What follows them is left to the
// caller's comparison.
bool IsV15SignatureBlock(ByteView encoded) {
    if (!HasV15Header(encoded, kSignatureBlockType)) {
        return false;
    }
    const ByteView rest = SkipLeading(encoded.subspan(kV15HeaderSize), kSignatureFiller);
    return !rest.empty() && rest[0] == 0;
}

// An OAEP block is 00, the seed, and the data: the label's hash, zeros, the separator and the message.
struct OaepBlock {
    // The members are views, so the buffer must outlive them and keep its size. The seed takes
    // bytes 1 to 20, the data the rest from 21.
    explicit OaepBlock(MutableBytes block) : seed(block.subspan(1, kHashSize)), data(block.subspan(1 + kHashSize)) {}

    MutableBytes seed;
    MutableBytes data;
};

CoreResult EncodeOaep(SecureBytes& encoded, ByteView message, std::size_t size) {
    if (message.size() + kLeastOaepOverhead > size) {
        return KVRT_ERR_TOO_LONG;
    }
    encoded.assign(size, 0);
    const OaepBlock block(encoded);
    FillSecureRandom(block.seed);
    CopyBytes(block.data, Sha1::Of({}));
    PlaceAtEnd(block.data, message);
    // The order matters: the data is masked under the clear seed, then the seed under the masked
    // data. DecodeOaep can therefore recover the seed first and the data after it.
    Mask(block.data, block.seed);
    Mask(block.seed, block.data);
    return KVRT_OK;
}

CoreResult DecodeOaep(SecureBytes& message, SecureBytes encoded) {
    if (encoded.size() < kLeastOaepOverhead) {
        return KVRT_ERR_PARAMETER;
    }
    const OaepBlock block(encoded);
    Mask(block.seed, block.data);
    Mask(block.data, block.seed);
    const bool labelMatches = EqualBytes(block.data.first(kHashSize), Sha1::Of({}));
    const ByteView rest = SkipLeading(block.data.subspan(kHashSize), 0);
    // Each of these defects gives the same error code. An empty rest has no separator and must be
    // caught before rest[0]; an empty message is valid.
    if (encoded[0] != 0 || !labelMatches || rest.empty() || rest[0] != kSeparator) {
        return KVRT_ERR_PARAMETER;
    }
    message = ToSecureBytes(rest.subspan(1));
    return KVRT_OK;
}

// A PSS block is the data (zeros, the separator and the salt), the hash and the trailer, in the low `bits` bits.
struct PssBlock {
    // For 1023 bits the block has 128 bytes: data in 0 to 106, hash in 107 to 126, the trailer in
    // 127, and topMask is 0xFF >> 1 = 0x7F. Longer buffers are measured from their end.
    PssBlock(MutableBytes encoded, std::size_t bits)
        : hash(encoded.last(kHashSize + 1).first(kHashSize)),
          data(encoded.last(BytesForBits(bits)).first(BytesForBits(bits) - kHashSize - 1)),
          topMask(0xFF >> (8 * BytesForBits(bits) - bits)) {}

    void ToggleMask() const {
        // The mask derives from the hash, so the hash must be in place before this is called.
        Mask(data, hash);
        // Clears the bits above the block's bit length, which keeps an encoded block below the
        // modulus.
        data[0] &= topMask;
    }

    MutableBytes hash;
    MutableBytes data;
    std::uint8_t topMask;
};

Sha1::Digest PssHash(ByteView digest, ByteView salt) {
    return Sha1().Update(ByteArray<8>{}).Update(SignedPart(digest)).Update(salt).Final();
}

CoreResult EncodePss(SecureBytes& encoded, ByteView digest, std::size_t bits) {
    // Hash, salt, separator and trailer need 42 bytes.
    if (BytesForBits(bits) < kHashSize + kSaltSize + 2) {
        return KVRT_ERR_TOO_LONG;
    }
    encoded.assign(BytesForBits(bits), 0);
    encoded.back() = kPssTrailer;
    const PssBlock block(encoded, bits);
    const auto salt = SecureRandomBytes<kSaltSize>();
    CopyBytes(block.hash, PssHash(digest, salt));
    PlaceAtEnd(block.data, salt);
    block.ToggleMask();
    return KVRT_OK;
}

bool MatchesPss(SecureBytes encoded, ByteView digest, std::size_t bits) {
    // At least 22 bytes leave one byte of data beside the hash and the trailer, so ToggleMask has
    // a data[0] to work on.
    if (BytesForBits(bits) < kHashSize + 2 || encoded.size() < BytesForBits(bits) || encoded.back() != kPssTrailer) {
        return false;
    }
    const PssBlock block(encoded, bits);
    block.ToggleMask();
    const ByteView rest = SkipLeading(block.data, 0);
    // Whatever follows the separator is taken as the salt, and the hash is computed again from it
    // and the digest.
    return !rest.empty() && rest[0] == kSeparator && EqualBytes(block.hash, PssHash(digest, rest.subspan(1)));
}

}  // namespace

CoreResult KVRT_padRSAPKCS1v15(SecureBytes& output, ByteView input, PaddingMode mode, std::size_t size) {
    return mode == PaddingMode::Encode ? EncodeV15(output, kEncryptionBlockType, input, size)
                                       : DecodeV15(output, input);
}

CoreResult KVRT_padRSAOAEP(SecureBytes& output, ByteView input, PaddingMode mode, std::size_t size) {
    return mode == PaddingMode::Encode ? EncodeOaep(output, input, size) : DecodeOaep(output, ToSecureBytes(input));
}

CoreResult KVRT_padRSAPKCS1v15Sign(SecureBytes& encoded, ByteView digest, PaddingMode mode, std::size_t size) {
    SecureBytes digestInfo = ToSecureBytes(kSha1DigestInfo);
    Append(digestInfo, SignedPart(digest));
    if (mode == PaddingMode::Encode) {
        return EncodeV15(encoded, kSignatureBlockType, digestInfo, size);
    }
    // A block without the signature layout is KVRT_ERR_PARAMETER; a well-formed one for another
    // digest is KVRT_ERR_VERIFY.
    if (!IsV15SignatureBlock(encoded)) {
        return KVRT_ERR_PARAMETER;
    }
    // The whole encoding is compared: room for unchecked bytes would let signatures be forged.
    SecureBytes expected;
    const bool fits = EncodeV15(expected, kSignatureBlockType, digestInfo, size) == KVRT_OK;
    return fits && encoded == expected ? KVRT_OK : KVRT_ERR_VERIFY;
}

CoreResult KVRT_padRSAPSS(SecureBytes& encoded, ByteView digest, PaddingMode mode, std::size_t modulusBits) {
    // One bit less than the modulus keeps the block's number below it. A modulus of 1025 bits has
    // 129 bytes but gets a block of 128. Zero is handled apart because the subtraction would wrap
    // around.
    const std::size_t bits = modulusBits == 0 ? 0 : modulusBits - 1;
    if (mode == PaddingMode::Encode) {
        return EncodePss(encoded, digest, bits);
    }
    return MatchesPss(encoded, digest, bits) ? KVRT_OK : KVRT_ERR_VERIFY;
}

// Hashes the seed with a big-endian counter of four bytes until there is enough, then cuts the
// end: 107 bytes take six digests, 120 bytes in all.
SecureBytes KVRT_MGF1(ByteView seed, std::size_t length) {
    SecureBytes mask;
    for (std::uint32_t counter = 0; mask.size() < length; ++counter) {
        ByteArray<sizeof(counter)> counterBytes;
        StoreBigEndian(counterBytes.data(), counter);
        Append(mask, Sha1().Update(seed).Update(counterBytes).Final());
    }
    mask.resize(length);
    return mask;
}

}  // namespace crypto
