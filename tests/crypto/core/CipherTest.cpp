/*
 * Compares the ciphers of the crypto core with OpenSSL, and SNOW 2.0 with fixed keystreams.
 * CheckMessage pads the plain text itself, gets the expected cipher text from Expected, and runs
 * the container both ways through Feed, which cuts the data unevenly. A container keeps its state
 * between calls, so cipherInit comes before each new message. Other tests cover single blocks, bad
 * padding and arguments that must be refused. ARIA is tested through its own functions, without a
 * container.
 */
#include "crypto/Oracle.h"
#include "crypto/core/Aria.h"
#include "crypto/core/Container.h"

namespace crypto {
namespace {

// `name` is the first part of OpenSSL's name; the mode is appended to it, as in "AES-128" and
// "-CBC".
struct Cipher {
    AlgorithmId id;
    std::string name;
    std::size_t keySize;
    std::size_t blockSize;
};

// Triple DES appears twice under one id, since the key size decides between two and three keys.
// The three-key entry must stay last: the single-block test leaves out the last one.
const Cipher kCiphers[] = {
    {AlgorithmId::Aes128, "AES-128", 16, 16}, {AlgorithmId::Aes192, "AES-192", 24, 16},
    {AlgorithmId::Aes256, "AES-256", 32, 16}, {AlgorithmId::Des, "DES", 8, 8},
    {AlgorithmId::Tdes, "DES-EDE", 16, 8},    {AlgorithmId::Tdes, "DES-EDE3", 24, 8},
};

struct Mode {
    std::string name;
    ModeId encrypt;
    ModeId decrypt;
};

const Mode kModes[] = {
    {"ECB", ModeId::EncryptEcb, ModeId::DecryptEcb}, {"CBC", ModeId::EncryptCbc, ModeId::DecryptCbc},
    {"CFB", ModeId::EncryptCfb, ModeId::DecryptCfb}, {"OFB", ModeId::EncryptOfb, ModeId::DecryptOfb},
    {"CTR", ModeId::EncryptCtr, ModeId::DecryptCtr},
};

// Feeds the data in uneven pieces, the last `finalSize` bytes of it to the final step if the container has one.
SecureBytes Feed(const CryptoCoreContainer& container, ByteView data, std::size_t finalSize = 0) {
    // The 16 extra bytes leave room for a block of padding.
    SecureBytes output(data.size() + 16);
    std::size_t total = 0;
    std::size_t length = 0;
    // Each call writes behind the output so far. `length` may differ from the size of the piece,
    // since a block cipher holds back incomplete blocks.
    for (const ByteView piece : UnevenPieces(data.first(data.size() - finalSize))) {
        EXPECT_EQ(container.cipherUpdate(piece, MutableBytes(output).subspan(total), length), KVRT_OK);
        total += length;
    }
    // A container without a final step never gets the last `finalSize` bytes, so its callers leave
    // that at 0.
    if (container.cipherFinal) {
        EXPECT_EQ(container.cipherFinal(data.last(finalSize), MutableBytes(output).subspan(total), length), KVRT_OK);
        total += length;
    }
    output.resize(total);
    return output;
}

// `padded` is taken by value because the CTR branch turns it into the result.
SecureBytes Expected(const Cipher& cipher, const Mode& mode, ByteView key, ByteView iv, SecureBytes padded) {
    if (mode.name != "CTR") {
        return oracle::Encrypt(cipher.name + "-" + mode.name, key, iv, padded);
    }
    // Our counter is the last four bytes alone, and starts from zero for the DES family.
    std::uint32_t counter = cipher.blockSize == 16 ? LoadBigEndian<std::uint32_t>(&iv[12]) : 0;
    SecureBytes counterBlocks;
    while (counterBlocks.size() < padded.size()) {
        Append(counterBlocks, iv.first(cipher.blockSize));
        // Replaces the last four bytes of the copied IV. Under the IV of CheckMessage the 16-byte
        // ciphers count fffffffe, ffffffff, 00000000 with no carry into the byte before; OpenSSL's
        // own CTR mode would carry, hence this detour.
        StoreBigEndian(&counterBlocks[counterBlocks.size() - 4], counter++);
    }
    // Encrypting the counter blocks one by one in ECB gives the keystream.
    XorInto(padded, oracle::Encrypt(cipher.name + "-ECB", key, {}, counterBlocks));
    return padded;
}

void CheckMessage(const Cipher& cipher, const Mode& mode, PaddingId padding, std::size_t size) {
    SCOPED_TRACE(testing::Message() << cipher.name << ' ' << mode.name << ' ' << static_cast<int>(padding) << ' '
                                    << size);
    const SecureBytes key = Noise(cipher.keySize);
    // Ends just below the overflow of the 32-bit counter, so that the third block passes it.
    // OpenSSL reads only the first eight bytes for the DES family.
    const SecureBytes iv = Join({Noise(12), Hex("fffffffe")});
    SecureBytes plain = Noise(size);
    // Zero padding is removed by dropping zeros at the end, so a plain text that ended in one
    // would come back shorter.
    std::replace(plain.begin(), plain.end(), 0, 1);

    // Between one byte and a whole block: 99 bytes in blocks of 16 need 13, and 16 bytes need 16
    // more. Zero padding adds a full block as well.
    const std::size_t count = padding == PaddingId::None ? 0 : cipher.blockSize - size % cipher.blockSize;
    // The value of each padding byte. For a count of 13 it is 13, 12 with CountLessOne and 0 with
    // Zeros; Default is expected to act like Pkcs7.
    const std::size_t value = padding == PaddingId::Zeros ? 0 : count - (padding == PaddingId::CountLessOne ? 1 : 0);
    const SecureBytes expected = Expected(cipher, mode, key, iv, Join({plain, SecureBytes(count, value)}));

    const ContainerPtr container = create_CryptoCoreContainer(cipher.id);
    ASSERT_EQ(container->cipherInit(mode.encrypt, padding, key, iv), KVRT_OK);
    // A third of the message goes to the final step, which may be several blocks: of 99 bytes, 66
    // are fed before and 33 at the end.
    EXPECT_EQ(Feed(*container, plain, size / 3), expected);
    ASSERT_EQ(container->cipherInit(mode.decrypt, padding, key, iv), KVRT_OK);
    // Here the last block is split, with its last three bytes arriving in the final step, so the
    // padding can be judged only there. The same container serves both directions, so the new init
    // must clear what encryption left.
    EXPECT_EQ(Feed(*container, expected, padding == PaddingId::None ? 0 : 3), plain);
}

TEST(BlockCiphers, AgreeWithOpenSslInEveryModeAndPadding) {
    for (const Cipher& cipher : kCiphers) {
        for (const Mode& mode : kModes) {
            // Without padding the size has to be a multiple of both block sizes, 8 and 16.
            CheckMessage(cipher, mode, PaddingId::None, 1024);
            for (const auto padding :
                 {PaddingId::Default, PaddingId::Pkcs7, PaddingId::CountLessOne, PaddingId::Zeros}) {
                for (const std::size_t size : {0, 15, 16, 99}) {
                    CheckMessage(cipher, mode, padding, size);
                }
            }
        }
    }
}

TEST(BlockCiphers, SingleBlocksAgreeWithOpenSsl) {
    // The last cipher, with three keys, has no single-block operation.
    for (const Cipher& cipher : std::span(kCiphers).first(std::size(kCiphers) - 1)) {
        const ContainerPtr container = create_CryptoCoreContainer(cipher.id);
        const SecureBytes key = Noise(cipher.keySize, 1);
        const SecureBytes plain = Noise(cipher.blockSize, 2);
        SecureBytes block = plain;
        // Input and output are the same buffer, so the block must be read completely before it is
        // overwritten. The key is passed with the call, so no init is needed.
        EXPECT_EQ(container->encryptBlock(block, block, key), KVRT_OK);
        EXPECT_EQ(block, oracle::Encrypt(cipher.name + "-ECB", key, {}, plain)) << cipher.name;
        EXPECT_EQ(container->decryptBlock(block, block, key), KVRT_OK);
        EXPECT_EQ(block, plain) << cipher.name;
    }
}

TEST(BlockCiphers, RefuseAWrongPaddingOrAnIncompleteLastBlock) {
    // The plain last blocks, whose final byte gives the padding. In turn: a count of 0; 9 in a
    // block of 8; 3 with a 02 among the three; then with CountLessOne 08, which means nine bytes,
    // and 02, which means three although only two match.
    const std::pair<PaddingId, const char*> lastBlocks[] = {
        {PaddingId::Pkcs7, "1111111111111100"},        {PaddingId::Pkcs7, "0909090909090909"},
        {PaddingId::Pkcs7, "1111111111020303"},        {PaddingId::CountLessOne, "0808080808080808"},
        {PaddingId::CountLessOne, "1111111111110202"},
    };
    const SecureBytes key = Noise(8);
    const ContainerPtr des = create_CryptoCoreContainer(AlgorithmId::Des);
    SecureBytes output(8);
    std::size_t length = 0;
    for (const auto& [padding, block] : lastBlocks) {
        des->cipherInit(ModeId::DecryptCbc, padding, key, {});
        EXPECT_EQ(des->cipherFinal(oracle::Encrypt("DES-ECB", key, {}, Hex(block)), output, length), KVRT_ERR_PARAMETER)
            << block;
    }
    for (const ModeId mode : {ModeId::DecryptCbc, ModeId::EncryptCbc}) {
        des->cipherInit(mode, PaddingId::None, key, {});
        // Seven bytes cannot fill a block of eight, and without padding neither direction can
        // complete it.
        EXPECT_EQ(des->cipherFinal(Noise(7), output, length), KVRT_ERR_PARAMETER);
    }
    // Sixteen bytes in make two blocks out, and `output` holds one.
    EXPECT_EQ(des->cipherUpdate(Noise(16), output, length), KVRT_ERR_BUFFER_TOO_SMALL);
}

TEST(Ciphers, RefuseWrongKeysIvsModesAndPaddings) {
    // An empty key is one of a wrong size, not a missing one.
    const std::pair<AlgorithmId, std::size_t> keys[] = {
        {AlgorithmId::Aes128, 24}, {AlgorithmId::Aes256, 16}, {AlgorithmId::Des, 16},
        {AlgorithmId::Tdes, 8},    {AlgorithmId::Rc4, 33},    {AlgorithmId::Snow2, 24},
        {AlgorithmId::Rc4, 0},     {AlgorithmId::Aes128, 0},  {AlgorithmId::Snow2, 0},
    };
    for (const auto& [id, size] : keys) {
        const ContainerPtr container = create_CryptoCoreContainer(id);
        // The other arguments stay the same, so the key's size decides between this result and the
        // next one, where the key is missing.
        EXPECT_EQ(container->cipherInit(ModeId::EncryptCbc, PaddingId::Pkcs7, Noise(size), Noise(16)),
                  KVRT_ERR_PARAMETER)
            << static_cast<int>(id) << ' ' << size;
        EXPECT_EQ(container->cipherInit(ModeId::EncryptCbc, PaddingId::Pkcs7, std::nullopt, Noise(16)), KVRT_ERR_NULL)
            << static_cast<int>(id);
    }
    // SNOW 2.0 needs an IV: one left out is missing, an empty one (whose buffer has no address) is of a wrong size.
    const ContainerPtr snow = create_CryptoCoreContainer(AlgorithmId::Snow2);
    EXPECT_EQ(snow->cipherInit(ModeId::None, PaddingId::Default, Noise(16), std::nullopt), KVRT_ERR_NULL);
    for (const std::size_t size : {0, 15, 17}) {
        const SecureBytes iv = Noise(size);
        EXPECT_EQ(snow->cipherInit(ModeId::None, PaddingId::Default, Noise(16), iv), KVRT_ERR_PARAMETER) << size;
    }
    const ContainerPtr aes = create_CryptoCoreContainer(AlgorithmId::Aes128);
    // These numbers are cast to the enumerations without naming a mode or a padding, and must be
    // refused at init.
    EXPECT_EQ(aes->cipherInit(ModeId{1116}, PaddingId::Pkcs7, Noise(16), {}), KVRT_ERR_PARAMETER);
    EXPECT_EQ(aes->cipherInit(ModeId::EncryptCbc, PaddingId{1205}, Noise(16), {}), KVRT_ERR_PARAMETER);
    // A cipher container answers a hash call with an error code. An id it does not know makes the
    // factory return null, so callers have to test the pointer.
    EXPECT_EQ(aes->hashInit(), KVRT_ERR_NULL);
    EXPECT_EQ(create_CryptoCoreContainer(AlgorithmId{1044}), nullptr);
}

TEST(Rc4, AgreesWithOpenSsl) {
    const ContainerPtr rc4 = create_CryptoCoreContainer(AlgorithmId::Rc4);
    const SecureBytes plain = Noise(1000);
    // From the shortest key to the longest one allowed; 33 bytes are refused above. One container
    // is used for all, so each init has to set up the keystream from the start.
    for (const std::size_t keySize : {1, 5, 16, 32}) {
        ASSERT_EQ(rc4->cipherInit(ModeId::None, PaddingId::Default, Noise(keySize), {}), KVRT_OK);
        EXPECT_EQ(Feed(*rc4, plain), oracle::Encrypt("RC4", Noise(keySize), {}, plain)) << keySize;
    }
}

// No library at hand has this cipher. Only the first two words of the first case are published values; the rest come
// from a second model of ours, which multiplied out the field's polynomials and used no tables.
TEST(Snow2, GivesTheKnownKeystreamsWhateverThePieces) {
    const SecureBytes zeros(16);
    const SecureBytes iv = Hex("00000004000000030000000200000001");
    const SecureBytes shortKey = Join({Hex("80"), SecureBytes(15)});
    const SecureBytes countingKey = Hex("000102030405060708090A0B0C0D0E0F");
    const SecureBytes countingIv = Hex("F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF");
    const std::tuple<SecureBytes, SecureBytes, const char*> vectors[] = {
        {shortKey, zeros, "8D590AE9A74A7D056DC9CA74B72D1A4599B0A083"},
        {SecureBytes(16, 0xAA), zeros, "E00982F525F02054214992D8706F2B20DA585E5B"},
        {shortKey, iv, "D6403358E0354A6957F43FCE44B4B13FF78E24C2"},
        {countingKey, countingIv, "7C26B8359BE0C1F7FC25A36B0A777B9A87EB33DB"},
        {Join({shortKey, zeros}), zeros, "0B5BCCE20323E28E0FC203809C66AB73CA35A680"},
        {Join({shortKey, zeros}), iv, "7861080D5755E90B736F10916ED519B12C1A3A42"},
        {Join({countingKey, Hex("101112131415161718191A1B1C1D1E1F")}), countingIv,
         "EAB51C36052D5A5CFA6AE49F8940253CD1C7714D"},
    };
    const ContainerPtr snow = create_CryptoCoreContainer(AlgorithmId::Snow2);
    std::size_t length = 0;
    for (const auto& [key, vectorIv, start] : vectors) {
        // Zeros as plain text make the output the keystream itself. 136 bytes are 34 words, well
        // beyond the five that the table lists.
        SecureBytes whole(136);
        SecureBytes pieces = whole;
        snow->cipherInit(ModeId::None, PaddingId::Default, key, vectorIv);
        EXPECT_EQ(snow->cipherUpdate(whole, whole, length), KVRT_OK);
        EXPECT_EQ(ToSecureBytes(ByteView(whole).first(20)), Hex(start));

        snow->cipherInit(ModeId::None, PaddingId::Default, key, vectorIv);
        // Six bytes are not a whole number of 4-byte words. The refusal must use up no keystream
        // and write nothing, or the comparison with `whole` below would fail.
        EXPECT_EQ(snow->cipherUpdate(Noise(6), pieces, length), KVRT_ERR_PARAMETER);
        // One word, then the other 33: the second call has to go on exactly where the first
        // stopped.
        for (const MutableBytes piece : {MutableBytes(pieces).first(4), MutableBytes(pieces).subspan(4)}) {
            snow->cipherUpdate(piece, piece, length);
        }
        EXPECT_EQ(pieces, whole);
    }
}

TEST(Aria, AgreesWithOpenSsl) {
    for (unsigned seed = 0; seed < 30; ++seed) {
        // The sizes 16, 24 and 32 take turns, ten rounds each.
        const SecureBytes key = Noise(16 + seed % 3 * 8, seed);
        AriaBlock plain;
        // The shifted seed keeps the plain text from being equal to a 16-byte key.
        CopyBytes(plain, Noise(plain.size(), seed + 100));
        AriaSchedule schedule;
        KVRT_ARIASetEncryptKey(schedule, key);
        const AriaBlock cipher = KVRT_ARIACrypt(schedule, plain);
        EXPECT_EQ(ToSecureBytes(cipher),
                  oracle::Encrypt("ARIA-" + std::to_string(8 * key.size()) + "-ECB", key, {}, plain));
        // ARIA decrypts with the same function as it encrypts; only the schedule differs, and it
        // is rebuilt here from the key.
        KVRT_ARIASetDecryptKey(schedule, key);
        EXPECT_EQ(KVRT_ARIACrypt(schedule, cipher), plain);
    }
}

}  // namespace
}  // namespace crypto
