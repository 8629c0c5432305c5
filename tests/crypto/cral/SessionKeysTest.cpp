/*
 * Exercises the session interface where keys are involved: making, exporting, importing, wrapping,
 * deriving and saving them, and signing and encrypting with them. Algorithm, key size, scheme and
 * engine come from the session's mapping, so a test sets that first and then calls the C_
 * functions, which work on key ids. Exporting a pair and importing the blob gives a second id with
 * the public half alone, which is how the tests play the other party. Damaged input, failed calls
 * and saved files are checked for the error code and for what they leave intact.
 */
#include <fstream>
#include <functional>
#include <map>

#include "crypto/Oracle.h"
#include "crypto/Settings.h"
#include "crypto/cral/KeyEngines.h"
#include "crypto/cral/KeyStoreBridge.h"
#include "lab/Lab.h"

namespace crypto {
namespace {

// Offsets in the blobs.
constexpr std::size_t kRsaModulusLength = 1040;
// An EC blob has the key id at 0, a type code at 4 and the curve at 8. The private number's place
// from 12 to 87 is left zero, and then come the length of x at 88 and x itself at 92.
constexpr std::size_t kECCurve = 8;
constexpr std::size_t kECXLength = 88;
// A number has 72 bytes of room after its four-byte length: that of x ends at 92 + 72 = 164, the
// length of y takes four more, and y has the rest up to 168 + 72 = 240.
constexpr std::size_t kECY = 168;

std::string Digits(ByteView bytes) {
    return bytes.empty() ? "-" : lab::HexDigits(bytes);
}

class SessionKeys : public SessionFixture {
protected:
    KeyId NewPair(std::uint32_t algorithm) const {
        // C_GenerateKeyPair takes no algorithm and goes by the mapping set here.
        UseAsymmetric(algorithm);
        KeyId id = 0;
        EXPECT_EQ(C_GenerateKeyPair(m_session, id), CRAL_OK);
        return id;
    }

    // Without a wrapping key C_WrapKey writes the key in the clear, and of a pair just the public
    // half: the imported blob can neither sign nor decrypt.
    SecureBytes Blob(KeyId key) const { return OutputOf(C_WrapKey, kNoWrappingKey, key); }

    static SecureBytes AesKey(KeyId id) {
        SecureBytes key;
        EXPECT_EQ(kmm_read_symmetric_key(kAlgorithmAes, id, key), CRAL_OK);
        return key;
    }

    CrALResult Verify(KeyId key, ByteView data, ByteView signature) const {
        EXPECT_EQ(C_VerifyInit(m_session, key), CRAL_OK);
        return C_Verify(m_session, data, signature);
    }

    void CheckSignatures(KeyId pair, const char* mismatchMessage) const {
        const KeyId publicKey = Import(Blob(pair));
        ASSERT_EQ(C_SignInit(m_session, pair), CRAL_OK);
        // Signed in one call and verified in two pieces; further down it is the other way round.
        // The results have to agree, since the pieces join to the same text.
        const SecureBytes signature = OutputOf(C_Sign, Text("one two"));
        ASSERT_EQ(C_VerifyInit(m_session, publicKey), CRAL_OK);
        C_VerifyUpdate(m_session, Text("one"));
        C_VerifyUpdate(m_session, Text(" two"));
        EXPECT_EQ(C_VerifyFinal(m_session, signature), CRAL_OK);
        EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Verify(publicKey, Text("one"), signature), CRAL_FUNCTION_FAILED); }),
                  mismatchMessage);

        ASSERT_EQ(C_SignInit(m_session, pair), CRAL_OK);
        C_SignUpdate(m_session, Text("on"));
        C_SignUpdate(m_session, Text("e"));
        EXPECT_EQ(Verify(pair, Text("one"), OutputOf(C_SignFinal)), CRAL_OK);

        ASSERT_EQ(C_SignInit(m_session, publicKey), CRAL_OK);
        // C_SignInit takes a public key without complaint; the missing private part shows when
        // C_Sign needs it.
        EXPECT_EQ(ResultOf(C_Sign, Text("one")), CRAL_KMM_INVALID);
    }
};

TEST_F(SessionKeys, RsaSignsWithThePairAndVerifiesWithItsExportedHalf) {
    const KeyId pair = NewPair(kAlgorithmRsa);
    for (const std::uint32_t hash : {kAlgorithmSha1, kAlgorithmMd5}) {
        C_ChangeCryptoMapping(m_session, kMappingDigest, hash, 0, 0, 0, kEngineCryptoCore);
        CheckSignatures(pair, "CRYPTO CORE RSA Verify fail!! check error code[-3011]\n");
    }

    SecureBytes blob = Blob(pair);
    ASSERT_EQ(blob.size(), 4136U);
    EXPECT_EQ(LoadBigEndian<std::uint32_t>(blob.data()), pair);
    EXPECT_EQ(LoadBigEndian<std::uint32_t>(&blob[kRsaModulusLength]), 128U);
    // 4 bytes of type code, 4 of length and 512 of room for d make the 520 zeros.
    EXPECT_EQ(std::count(&blob[4], &blob[524], 0), 520) << "the type code and d are left out";
}

TEST_F(SessionKeys, EcdsaSignsWithThePairAndVerifiesWithItsExportedHalf) {
    const KeyId pair = NewPair(kAlgorithmEcdsa);
    CheckSignatures(pair, "CRYPTO CORE ECDSA Verify fail!! check error code[-3011]\n");

    SecureBytes blob = Blob(pair);
    ASSERT_EQ(blob.size(), 240U);
    EXPECT_EQ(ToSecureBytes(ByteView(blob).subspan(4, 88)),
              Join({Hex("00008008000002c5"), SecureBytes(76), Hex("00000014")}));
    // With another curve in the blob, C_VerifyInit still succeeds; it is the verification that
    // sets the curve and fails.
    StoreBigEndian(&blob[kECCurve], kCurveP192);
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(Verify(Import(blob), Noise(5), Noise(40)), CRAL_FUNCTION_FAILED); }),
              "CryptoCore EC_setCurve is failed.\n");

    // An ECDSA key goes with SHA-1 here: MD5 is refused at the init, as is encryption with such a
    // key.
    C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmMd5, 0, 0, 0, kEngineCryptoCore);
    EXPECT_EQ(C_SignInit(m_session, pair), CRAL_ALGORITHM_INVALID);
    EXPECT_EQ(C_EncryptInit(m_session, pair), CRAL_ALGORITHM_INVALID);
}

TEST_F(SessionKeys, RsaCarriesDataAndKeysToTheHolderOfThePrivatePart) {
    // The two zeros in front would be lost if the key were restored from the bare number that
    // unpadded RSA gives, so the unwrapped key has to regain its 16 bytes.
    const SecureBytes secret = Join({Hex("0000"), Noise(14)});
    const KeyId secretId = Import(secret);
    const KeyId pair = NewPair(kAlgorithmRsa);
    const KeyId publicKey = Import(Blob(pair));
    EXPECT_EQ(Decrypt(pair, Encrypt(publicKey, secret)), secret);
    EXPECT_EQ(C_DecryptInit(m_session, publicKey), CRAL_KMM_INVALID);

    KeyId unwrapped = 0;
    EXPECT_EQ(C_UnwrapKey(m_session, pair, Encrypt(publicKey, Noise(33)), unwrapped), CRAL_KEY_SIZE_INVALID);
    // An operation under way is not disturbed by the wrapping.
    ASSERT_EQ(C_DigestInit(m_session), CRAL_OK);
    for (const std::uint32_t scheme : {kSchemeOaep, kSchemeNoPadding}) {
        UseAsymmetric(kAlgorithmRsa, scheme);
        const SecureBytes wrapped = OutputOf(C_WrapKey, publicKey, secretId);
        EXPECT_EQ(C_UnwrapKey(m_session, publicKey, wrapped, unwrapped), CRAL_KMM_INVALID);
        ASSERT_EQ(C_UnwrapKey(m_session, pair, wrapped, unwrapped), CRAL_OK);
        EXPECT_EQ(AesKey(unwrapped), secret);
    }
    // Finishes the digest begun before the loop: this is SHA-1 of abc, so the wraps in between
    // left its state alone.
    EXPECT_EQ(OutputOf(C_Digest, Text("abc")), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));

    UseAsymmetric(kAlgorithmRsa, 0x4000000);
    // The init accepts a scheme word that is not supported, and the encryption reports it.
    ASSERT_EQ(C_EncryptInit(m_session, pair), CRAL_OK);
    EXPECT_EQ(ResultOf(C_Encrypt, secret), CRAL_PADDING_INVALID);

    UseCipher(kAlgorithmAes, kKeyCode256);
    EXPECT_EQ(ResultOf(C_WrapKey, publicKey, secretId), CRAL_KEY_INVALID) << "the key is shorter than the word says";
}

// Each kind of operation is held up by a refused part in mid-way, and then every kind of init and a wrap and an unwrap
// under a key fail once. The operation goes on with its own key and container, and gives what it would have given.
TEST_F(SessionKeys, AnInitOrWrapThatFailsLeavesTheOperationBeforeIt) {
    constexpr KeyId kUnknownKey = 5;
    constexpr std::uint32_t kNoSuchEngine = 4;
    const KeyId pair = NewPair(kAlgorithmRsa);
    const KeyId publicKey = Import(Blob(pair));
    UseCipher();
    const KeyId aesKey = Import(Noise(16));
    const SecureBytes data = Noise(40);
    const ByteView head = ByteView(data).first(16);
    const ByteView tail = ByteView(data).subspan(16);
    // 40 bytes need 8 more to fill three blocks, and the padding bytes hold their own count, 8.
    // They are joined by hand, so the oracle is given whole blocks.
    const SecureBytes cipher = oracle::Encrypt("AES-128-CBC", Noise(16), kSessionIv, Join({data, SecureBytes(8, 8)}));
    ASSERT_EQ(C_SignInit(m_session, pair), CRAL_OK);
    const SecureBytes signature = OutputOf(C_Sign, data);

    // The length is handed on from update to final, and at the end it has to cover the output that
    // follows on from start.
    const auto rest = [this](auto update, auto final, ByteView input) {
        SecureBytes end(kRoom);
        std::size_t length = 0;
        EXPECT_EQ(update(m_session, input, end, length), CRAL_OK);
        EXPECT_EQ(final(m_session, input, end, length), CRAL_OK);
        end.resize(length);
        return end;
    };
    SecureBytes start;
    const struct {
        const char* name;
        std::function<void()> begin;   // starts the operation, feeds it a first part and is refused a second
        std::function<void()> finish;  // feeds it the rest, ends it and checks what it gave
    } kinds[] = {
        {"encrypt",
         [&] {
             ASSERT_EQ(C_EncryptInit(m_session, aesKey), CRAL_OK);
             start = OutputOf(C_EncryptUpdate, head);
             EXPECT_EQ(ResultOf(C_EncryptUpdate, ByteView()), CRAL_INVALID_PARAMETER);
         },
         [&] {
             EXPECT_EQ(Join({start, rest(C_EncryptUpdate, C_EncryptFinal, tail)}), cipher);
         }},
        {"decrypt",
         [&] {
             ASSERT_EQ(C_DecryptInit(m_session, aesKey), CRAL_OK);
             start = OutputOf(C_DecryptUpdate, ByteView(cipher).first(16));
             // 15 bytes are not a whole number of blocks, which decryption demands of a part;
             // encryption takes the 24 bytes of tail.
             EXPECT_EQ(ResultOf(C_DecryptUpdate, ByteView(cipher).subspan(16, 15)), CRAL_INVALID_PARAMETER);
         },
         [&] {
             EXPECT_EQ(Join({start, rest(C_DecryptUpdate, C_DecryptFinal, ByteView(cipher).subspan(16))}), data);
         }},
        {"digest",
         [&] {
             ASSERT_EQ(C_DigestInit(m_session), CRAL_OK);
             EXPECT_EQ(C_DigestUpdate(m_session, head), CRAL_OK);
             EXPECT_EQ(C_DigestUpdate(m_session, {}), CRAL_INVALID_PARAMETER);
         },
         [&] {
             EXPECT_EQ(C_DigestUpdate(m_session, tail), CRAL_OK);
             EXPECT_EQ(OutputOf(C_DigestFinal), oracle::Digest("SHA1", data));
         }},
        {"sign",
         [&] {
             ASSERT_EQ(C_SignInit(m_session, pair), CRAL_OK);
             EXPECT_EQ(C_SignUpdate(m_session, head), CRAL_OK);
             EXPECT_EQ(C_SignUpdate(m_session, {}), CRAL_INVALID_PARAMETER);
         },
         [&] {
             EXPECT_EQ(C_SignUpdate(m_session, tail), CRAL_OK);
             EXPECT_EQ(Verify(publicKey, data, OutputOf(C_SignFinal)), CRAL_OK);
         }},
        {"verify",
         [&] {
             ASSERT_EQ(C_VerifyInit(m_session, publicKey), CRAL_OK);
             EXPECT_EQ(C_VerifyUpdate(m_session, head), CRAL_OK);
             EXPECT_EQ(C_VerifyUpdate(m_session, {}), CRAL_INVALID_PARAMETER);
         },
         [&] {
             EXPECT_EQ(C_VerifyUpdate(m_session, tail), CRAL_OK);
             EXPECT_EQ(C_VerifyFinal(m_session, signature), CRAL_OK);
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.begin();
        PrintedBy([&] {
            EXPECT_EQ(C_EncryptInit(m_session, kUnknownKey), CRAL_KMM_INVALID);
            EXPECT_EQ(C_DecryptInit(m_session, kUnknownKey), CRAL_KMM_INVALID);
            EXPECT_EQ(ResultOf(C_WrapKey, kUnknownKey, aesKey), CRAL_KMM_INVALID);
            KeyId unwrapped = 0;
            EXPECT_EQ(C_UnwrapKey(m_session, kUnknownKey, Noise(16), unwrapped), CRAL_KEY_INVALID);
        });
        C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmSha1, 0, 0, 0, kNoSuchEngine);
        EXPECT_EQ(C_DigestInit(m_session), CRAL_ENGINE_INVALID);
        EXPECT_EQ(C_SignInit(m_session, pair), CRAL_ENGINE_INVALID);
        EXPECT_EQ(C_VerifyInit(m_session, publicKey), CRAL_ENGINE_INVALID);
        // Has to be restored before finish, since finishing the signature starts a new
        // C_VerifyInit, which needs the digest engine.
        C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmSha1, 0, 0, 0, kEngineCryptoCore);
        kind.finish();
    }
}

TEST_F(SessionKeys, BothPartiesDeriveTheSameKey) {
    const KeyId ours = NewPair(kAlgorithmEcdh);
    const KeyId theirs = NewPair(kAlgorithmEcdh);
    SecureBytes theirBlob = Blob(theirs);
    KeyId shortKey = 0;
    KeyId longKey = 0;
    ASSERT_EQ(C_DeriveKey(m_session, ours, Import(theirBlob), shortKey), CRAL_OK);
    // The other side uses its own private key and our public half, and asks for 256 bits instead
    // of the 128 that C_DeriveKey gave.
    ASSERT_EQ(derive_ECDH_key(m_session, theirs, Import(Blob(ours)), kKeyCode256, longKey), CRAL_OK);
    const SecureBytes key = AesKey(longKey);
    // The shared x has 20 bytes and the key needs 32. The last 12 are the first 12 of x once more,
    // combined with the session's IV, while the shorter key is the first 16 as they stand.
    SecureBytes tail = ToSecureBytes(ByteView(key).first(12));
    XorInto(tail, kSessionIv);
    EXPECT_EQ(key, Join({AesKey(shortKey), ByteView(key).subspan(16, 4), tail}));

    EXPECT_EQ(derive_ECDH_key(m_session, ours, theirs, kKeyCode160, longKey), CRAL_KEY_SIZE_INVALID);
    EXPECT_EQ(C_DeriveKey(m_session, Import(theirBlob), ours, shortKey), CRAL_KMM_INVALID);
    // Changes the last of the 20 bytes of y, which takes the point off the curve; the derivation
    // has to notice it.
    theirBlob[kECY + 19] ^= 1;
    EXPECT_EQ(C_DeriveKey(m_session, ours, Import(theirBlob), shortKey), CRAL_FUNCTION_FAILED);
}

TEST_F(SessionKeys, DamagedBlobsAreRefused) {
    // A case is the algorithm, the size of the blob, and where to put which length word. The first
    // two have a wrong size: one byte short, and an RSA blob for an EC key. The others claim one
    // byte more than the room of 512 or 72, or a length that would be -1 if read as signed.
    const std::tuple<std::uint32_t, std::size_t, std::size_t, std::uint32_t> cases[] = {
        {kAlgorithmRsa, 4135, 0, 0},
        {kAlgorithmEcdsa, 4136, 0, 0},
        {kAlgorithmRsa, 4136, kRsaModulusLength, 513},
        {kAlgorithmEcdh, 240, kECXLength, 73},
        {kAlgorithmEcdsa, 240, kECXLength, 0xFFFFFFFF},
    };
    for (const auto& [algorithm, size, offset, length] : cases) {
        UseAsymmetric(algorithm);
        SecureBytes blob(size);
        StoreBigEndian(&blob[offset], length);
        KeyId id = 0;
        EXPECT_EQ(C_UnwrapKey(m_session, kNoWrappingKey, blob, id), CRAL_KEY_SIZE_INVALID) << size << ' ' << length;
    }
}

TEST_F(SessionKeys, GeneratesOnlyWhatItSupports) {
    UseCipher(kAlgorithmAes, kKeyCode192);
    KeyId first = 0;
    KeyId second = 0;
    ASSERT_EQ(C_GenerateKey(m_session, first), CRAL_OK);
    ASSERT_EQ(C_GenerateKey(m_session, second), CRAL_OK);
    EXPECT_EQ(AesKey(first).size(), 24U);
    EXPECT_NE(AesKey(first), AesKey(second));

    C_ChangeCryptoMapping(m_session, kMappingAsymmetric, kAlgorithmRsa, 0, kSchemeOaep, kKeyCode512, kEngineCryptoCore);
    EXPECT_EQ(C_GenerateKeyPair(m_session, first), CRAL_FUNCTION_FAILED);
    // An algorithm of the wrong kind gives CRAL_ALGORITHM_INVALID, and one of the right kind that
    // cannot be generated, or not in that size, gives CRAL_FUNCTION_FAILED.
    EXPECT_EQ(kmm_generate_symmetric_key(m_session, kAlgorithmRsa, 128, first), CRAL_ALGORITHM_INVALID);
    EXPECT_EQ(kmm_generate_symmetric_key(m_session, kAlgorithmDes, 128, first), CRAL_FUNCTION_FAILED);
    EXPECT_EQ(kmm_generate_key_pair(m_session, kAlgorithmAes, 128, first), CRAL_ALGORITHM_INVALID);
    EXPECT_EQ(kmm_generate_key_pair(m_session, kAlgorithmEcdsa, 192, first), CRAL_FUNCTION_FAILED);
    CrALECKey key;
    EXPECT_EQ(generate_EC_keypair(m_session, kCurveP192, key), CRAL_FUNCTION_FAILED);
    EXPECT_EQ(generate_ECDH_keypair(m_session, kCurveP192, key), CRAL_INVALID_PARAMETER);
}

TEST_F(SessionKeys, AnIndependentScriptReadsTheSavedStore) {
    const KeyId aesId = Import(Noise(16));
    std::string expected = std::to_string(aesId) + " 0x90 " + Digits(Noise(16)) + "\n";
    // The root comes first, then its children by id.
    std::map<KeyId, std::string> lines;
    for (const auto& [algorithm, type] : {std::pair(kAlgorithmEcdsa, " 0x8018"), std::pair(kAlgorithmRsa, " 0x4018")}) {
        const KeyId id = NewPair(algorithm);
        KeyRecord key;
        // The private part is read so that the line covers the secret fields as well.
        ReadAsymmetricKey(algorithm, id, KeyPart::Private, key);
        lines[id] = std::to_string(id) + type;
        for (const KeyField& field : key.fields) {
            lines[id] += " " + Digits(field.bytes);
        }
    }
    for (const auto& [id, line] : lines) {
        expected += line + "\n";
    }
    const auto path = lab::NewFolder() / "keys";
    ASSERT_EQ(C_SaveKeyStore(m_session, path), CRAL_OK);
    const std::string script = lab::UnixPath(lab::SourcePath("tests/crypto/read_key_store.py"));
    EXPECT_EQ(lab::Output({"/usr/bin/python3", script, lab::UnixPath(path), Digits(kKeyStoreFileKey)}), expected);
}

TEST_F(SessionKeys, LoadsAStoreThatEndsInLessThanALengthWord) {
    const KeyId key = Import(Noise(16));
    const auto path = lab::NewFolder() / "keys";
    ASSERT_EQ(C_SaveKeyStore(m_session, path), CRAL_OK);
    // The file grows by one byte a turn. One to three cannot hold a length word and are ignored;
    // the fourth completes one, 0x78787878, with nothing behind it, so the load fails.
    for (int extra = 1; extra <= 4; ++extra) {
        std::ofstream(path, std::ios::binary | std::ios::app) << 'x';
        EXPECT_EQ(C_LoadKeyStore(m_session, path), extra < 4 ? CRAL_OK : CRAL_FUNCTION_FAILED) << extra;
        // A load that fails leaves the key already in the store as it was.
        EXPECT_EQ(AesKey(key), Noise(16)) << extra;
    }
}

TEST_F(SessionKeys, SavingAndLoadingReportFailureAndLoseNothing) {
    const auto folder = lab::NewFolder();
    const auto path = folder / "keys";
    std::ofstream(path) << "not a key store";
    EXPECT_EQ(C_LoadKeyStore(m_session, path), CRAL_FUNCTION_FAILED);

    const KeyId key = Import(Noise(16));
    EXPECT_EQ(C_SaveKeyStore(m_session, folder / "missing" / "keys"), CRAL_FUNCTION_FAILED);
    EXPECT_EQ(C_LoadKeyStore(m_session, folder / "missing"), CRAL_FUNCTION_FAILED);
    EXPECT_EQ(C_SaveKeyStore(m_session, path), CRAL_OK);
    EXPECT_EQ(C_DeleteKey(m_session, key), CRAL_OK);
    // The refusal must not touch the file: the load that follows still finds the key saved
    // earlier.
    EXPECT_EQ(C_SaveKeyStore(m_session, path), CRAL_FUNCTION_FAILED) << "the store is empty";
    EXPECT_EQ(C_LoadKeyStore(m_session, path), CRAL_OK);
    EXPECT_EQ(AesKey(key), Noise(16));
    // The folder holds the key file alone, so neither the finished nor the refused saves left
    // another file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

}  // namespace
}  // namespace crypto
