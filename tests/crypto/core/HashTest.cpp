/*
 * Checks hashes, HMAC, AES-CMAC and the random generator against OpenSSL and published tags. Hash
 * and MAC inputs are run both in one call and in uneven pieces, since an error in carrying a
 * partial block over to the next call shows in the second way. kHashes ties a plain hash to its
 * HMAC, its OpenSSL name and its vectors, and CheckMac does both runs for HMAC and CMAC alike. The
 * generator is compared with its recurrence written out over OpenSSL's AES.
 */
#include "crypto/Oracle.h"
#include "crypto/core/Container.h"
#include "crypto/core/Messages.h"
#include "crypto/core/RandomGenerator.h"
#include "crypto/core/Sha2.h"

namespace crypto {
namespace {

struct Hash {
    AlgorithmId id;
    AlgorithmId hmacId;
    const char* name;
    const char* hmacVectors;
};

constexpr Hash kHashes[] = {
    {AlgorithmId::Md5, AlgorithmId::HmacMd5, "MD5", "HMAC/rfc-2202-md5.txt"},
    {AlgorithmId::Sha1, AlgorithmId::HmacSha1, "SHA1", "HMAC/rfc-2202-sha1.txt"},
    {AlgorithmId::Sha256, AlgorithmId::HmacSha256, "SHA256", "HMAC/rfc-4231-sha256.txt"},
    {AlgorithmId::Sha384, AlgorithmId::HmacSha384, "SHA384", "HMAC/rfc-4231-sha384.txt"},
    {AlgorithmId::Sha512, AlgorithmId::HmacSha512, "SHA512", "HMAC/rfc-4231-sha512.txt"},
};

void CheckMac(AlgorithmId id, ByteView key, ByteView data, const SecureBytes& expected) {
    const ContainerPtr container = create_CryptoCoreContainer(id);
    SecureBytes tag;
    EXPECT_EQ(container->macOneShot(key, data, tag), KVRT_OK);
    EXPECT_EQ(tag, expected) << key.size() << ' ' << data.size();
    tag.clear();
    EXPECT_EQ(container->macInit(key), KVRT_OK);
    for (const ByteView piece : UnevenPieces(data)) {
        EXPECT_EQ(container->macUpdate(piece), KVRT_OK);
    }
    EXPECT_EQ(container->macFinal(tag), KVRT_OK);
    EXPECT_EQ(tag, expected) << key.size() << ' ' << data.size();
}

TEST(Hashes, AgreeWithOpenSslAtEveryLengthOfTheLastBlocks) {
    for (const Hash& hash : kHashes) {
        const ContainerPtr container = create_CryptoCoreContainer(hash.id);
        // The padding needs a one bit and a length field, so it spills into another block from 56
        // bytes on with 64-byte blocks and from 112 on with 128-byte ones. 260 goes past two of
        // the larger blocks.
        for (std::size_t size = 0; size <= 260; ++size) {
            const SecureBytes data = Noise(size);
            const SecureBytes expected = oracle::Digest(hash.name, data);
            SecureBytes whole(expected.size());
            SecureBytes pieces(expected.size());
            container->hashOneShot(data, whole);
            container->hashInit();
            for (const ByteView piece : UnevenPieces(data)) {
                container->hashUpdate(piece);
            }
            container->hashFinal(pieces);
            ASSERT_EQ(whole, expected) << hash.name << ' ' << size;
            ASSERT_EQ(pieces, expected) << hash.name << ' ' << size;
        }
        EXPECT_EQ(container->hashFinal({}), KVRT_ERR_NULL);
    }
}

// Half a gigabyte of real hashing takes minutes in the 32-bit build. This core's digest is its length field.
struct LengthFieldCore : Sha256Core {
    static constexpr std::size_t kDigestSize = 8;
    static void Compress(State& state, const std::uint8_t* block) {
        // Bytes 56 to 63 of the last block hold the message length in bits. Each block overwrites
        // these two words, so the last one decides the digest.
        state[0] = LoadBigEndian<std::uint32_t>(block + 56);
        state[1] = LoadBigEndian<std::uint32_t>(block + 60);
    }
};

TEST(Hashes, CountMessagesOfMoreThan32BitsOfLength) {
    const std::vector<std::uint8_t> megabyte(1 << 20);
    BlockHash<LengthFieldCore> hash;
    for (int i = 0; i < 512; ++i) {
        hash.Update(megabyte);
    }
    // 512 * 2^20 bytes are 2^32 bits, and three more bytes add 24, which is 0x18: the high word
    // has to become 1 instead of being lost.
    EXPECT_EQ(hash.Update(Noise(3)).Final(), HexBytes("0000000100000018"));
}

TEST(Hmac, GivesThePublishedTagsAndAgreesWithOpenSslAroundTheBlockSize) {
    for (const Hash& hash : kHashes) {
        SCOPED_TRACE(hash.name);
        for (const oracle::Vector& vector : oracle::PublishedVectors(hash.hmacVectors, "MD")) {
            CheckMac(hash.hmacId, vector.at("Key"), vector.at("Msg"), vector.at("MD"));
        }
        // Three sizes lie around the 64-byte block and three around the 128-byte one: a key longer
        // than the block is hashed first, and one that just fills it is not.
        for (const std::size_t size : {63, 64, 65, 127, 128, 129}) {
            CheckMac(hash.hmacId, Noise(size), Noise(300), oracle::Mac("HMAC", hash.name, Noise(size), Noise(300)));
        }
    }
}

// RFC 2104 allows a key of no bytes, whatever its buffer. The tags of empty data are published ones.
TEST(Hmac, TakesAnEmptyKeyButNotAMissingOne) {
    const SecureBytes emptyKey;
    const std::map<AlgorithmId, SecureBytes> published = {
        {AlgorithmId::HmacMd5, Hex("74e6f7298a9c2d168935f58c001bad88")},
        {AlgorithmId::HmacSha1, Hex("fbdb1d1b18aa6c08324b7d64b71fb76370690e1d")},
        {AlgorithmId::HmacSha256, Hex("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad")},
    };
    for (const Hash& hash : kHashes) {
        SCOPED_TRACE(hash.name);
        for (const SecureBytes& data : {SecureBytes(), Noise(300)}) {
            CheckMac(hash.hmacId, emptyKey, data, oracle::Mac("HMAC", hash.name, emptyKey, data));
        }
        if (published.contains(hash.hmacId)) {
            CheckMac(hash.hmacId, emptyKey, {}, published.at(hash.hmacId));
        }
        const ContainerPtr container = create_CryptoCoreContainer(hash.hmacId);
        SecureBytes tag;
        // No key is an error, unlike an empty one, and the refused init leaves nothing for
        // macFinal to finish.
        EXPECT_EQ(container->macInit(std::nullopt), KVRT_ERR_NULL);
        EXPECT_EQ(container->macOneShot(std::nullopt, Noise(3), tag), KVRT_ERR_NULL);
        EXPECT_EQ(container->macFinal(tag), KVRT_ERR_NULL);
    }
}

TEST(Cmac, GivesThePublishedTagsAndAgreesWithOpenSsl) {
    for (const oracle::Vector& vector : oracle::PublishedVectors("CMAC/nist-800-38b-aes128.txt", "OUTPUT")) {
        CheckMac(AlgorithmId::AesCmac, vector.at("KEY"), vector.at("MESSAGE"), vector.at("OUTPUT"));
    }
    // Lengths of 16, 32 and 48 end in a whole block and the others in a padded one, and CMAC masks
    // the two cases with different subkeys.
    for (unsigned size = 1; size <= 50; ++size) {
        const SecureBytes key = Noise(16, size);
        CheckMac(AlgorithmId::AesCmac, key, Noise(size), oracle::Mac("CMAC", "AES-128-CBC", key, Noise(size)));
    }
    EXPECT_EQ(create_CryptoCoreContainer(AlgorithmId::AesCmac)->macInit(Noise(24)), KVRT_ERR_PARAMETER);
}

TEST(RandomGenerator, FollowsItsRecurrence) {
    const SecureBytes key = Noise(16);
    const AesBlock date = HexBytes("000102030405060708090a0b0c0d0e0f");
    const auto encrypt = [&key](ByteView block) { return oracle::Encrypt("AES-128-ECB", key, {}, block); };
    SecureBytes v(16, 7);
    SecureBytes t;
    SecureBytes expected;
    for (int block = 0; block < 2; ++block) {
        // For a block, t is E(date) xor v, the output is E(t), and v becomes E(t xor output).
        t = encrypt(date);
        XorInto(t, v);
        Append(expected, encrypt(t));
        XorInto(t, encrypt(t));
        v = encrypt(t);
    }
    // This last mix comes once, after the loop. The second block is cut so that 25 of 32 bytes
    // remain, yet the state moves on as if it had been used whole.
    XorInto(v, t);
    expected.resize(25);

    AesSchedule schedule;
    KVRT_setEncryptKeyAES(schedule, key);
    RandomState state;
    state.fill(7);
    SecureBytes output(25);
    ExpandRandomState(schedule, date, state, output);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(ToSecureBytes(state), v);
}

TEST(RandomGenerator, WritesWholeBytesThatASeedDoesNotFix) {
    const ContainerPtr generator = create_CryptoCoreContainer(AlgorithmId::Random);
    std::array<SecureBytes, 2> outputs = {SecureBytes(26), SecureBytes(26)};
    for (SecureBytes& output : outputs) {
        EXPECT_EQ(generator->seedRandom(AesBlock{}), KVRT_OK);
        // 193 bits are 24 bytes and one bit, so 25 bytes are written and the 26th stays zero. 209
        // bits would need 27 bytes, more than the buffer has.
        EXPECT_EQ(generator->generateRandom(193, output), KVRT_OK);
        EXPECT_EQ(output.back(), 0);
    }
    EXPECT_NE(outputs[0], outputs[1]);
    EXPECT_EQ(generator->generateRandom(209, outputs[0]), KVRT_ERR_BUFFER_TOO_SMALL);
}

TEST(Messages, GroupDebugBytesInFours) {
    EXPECT_EQ(PrintedBy([] { PrintBytes(Hex("00010A0BFFFEFDFC")); }), "00010a0b fffefdfc");
}

}  // namespace
}  // namespace crypto
