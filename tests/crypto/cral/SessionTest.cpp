/*
 * Runs the C_ calls on one session, m_session, supplied by the fixture, and holds the results
 * against fixed values or those of oracle. UseCipher or C_ChangeCryptoMapping sets the algorithm,
 * an Init call begins an operation on a key, and a one-shot or Final call ends it. The algorithm
 * must stay the same in between, and a session refuses a second Init while an operation runs.
 * Session handles, their limit and the imported keys last only until C_Finalize, so some tests
 * stop and restart the layer.
 */
#include "crypto/Oracle.h"
#include "crypto/Settings.h"

namespace crypto {
namespace {

using Session = SessionFixture;

// NIST SP 800-38A, F.2.1, whose IV is the default of the build setting. Values in users' registries depend on it.
TEST_F(Session, EncryptsStoredSettingsWithAesCbcUnderTheFixedIv) {
    UseCipher();
    const KeyId key = Import(Hex("2b7e151628aed2a6abf7158809cf4f3c"));
    // These 16 bytes fill one block exactly, so padding adds a whole second block and 32 bytes
    // come out.
    const SecureBytes plain = Hex("6bc1bee22e409f96e93d7e117393172a");
    const SecureBytes cipher = Encrypt(key, plain);
    EXPECT_EQ(cipher, Hex("7649abac8119b246cee98e9b12e9197d8964e0b149c10b7b682e6e39aaeb731c"));
    EXPECT_EQ(Decrypt(key, cipher), plain);
}

TEST_F(Session, ADamagedValueDoesNotDisableTheSession) {
    UseCipher();
    const KeyId key = Import(Noise(16));
    const SecureBytes cipher = Encrypt(key, Text("a stored pass phrase"));
    // The 20-byte text is padded to 32. Of the damaged values, 32 bytes of noise are whole blocks
    // without valid padding, 31 bytes are not whole blocks, and 15 are less than one AES block,
    // which counts as a bad parameter instead.
    const std::pair<SecureBytes, CrALResult> damaged[] = {
        {Noise(32), CRAL_FUNCTION_FAILED},
        {ToSecureBytes(ByteView(cipher).first(31)), CRAL_FUNCTION_FAILED},
        {Noise(15), CRAL_INVALID_PARAMETER},
    };
    for (const auto& [value, result] : damaged) {
        ASSERT_EQ(C_DecryptInit(m_session, key), CRAL_OK);
        EXPECT_EQ(ResultOf(C_Decrypt, value), result);
        // A good value must decrypt in the same session straight after each failure.
        EXPECT_EQ(Decrypt(key, cipher), Text("a stored pass phrase"));
    }
}

TEST_F(Session, LivesBetweenInitializeAndFinalize) {
    const KeyId key = Import(Noise(16));
    EXPECT_EQ(C_EncryptInit(m_session, key), CRAL_OK);
    EXPECT_EQ(C_Initialize(), CRAL_ALREADY_INITIALIZED);
    ASSERT_EQ(C_Finalize(), CRAL_OK);

    SecureBytes bytes(16);
    SessionHandle handle = 0;
    // A braced list is evaluated from left to right before the loop's first pass, so all nine
    // calls meet a stopped layer. Even C_CloseSession(0), which succeeds while the layer runs, is
    // refused.
    for (const CrALResult result : {C_Finalize(), C_OpenSession(handle), C_CloseSession(0), C_DigestInit(m_session),
                                    ResultOf(C_Encrypt, bytes), C_SeedRandom(bytes), C_GenerateRandom(bytes),
                                    C_DeriveKey(m_session, 1, 2, handle), C_SaveKeyStore(0, "keys")}) {
        EXPECT_EQ(result, CRAL_NOT_INITIALIZED);
    }

    ASSERT_EQ(C_Initialize(), CRAL_OK);
    // Must come before the next C_OpenSession: numbering restarts at 1, so a handle kept from
    // before the stop could then name a new session.
    EXPECT_EQ(C_DigestInit(m_session), CRAL_SESSION_HANDLE_INVALID);
    EXPECT_EQ(C_OpenSession(handle), CRAL_OK);
    EXPECT_EQ(handle, 1U);
    // The restart dropped the imported key too. The inner check covers the result, the outer one
    // the printed text, trailing space included.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(C_DeleteKey(handle, key), CRAL_KMM_INVALID); }), "Key ID Invaild \n");
}

TEST_F(Session, AtMost101AreOpenAndNoHandleIsUsedTwice) {
    SessionHandle handle = 0;
    for (int open = 1; open < 101; ++open) {
        ASSERT_EQ(C_OpenSession(handle), CRAL_OK);
    }
    EXPECT_EQ(C_OpenSession(handle), CRAL_TOO_MANY_SESSIONS);
    EXPECT_EQ(C_CloseSession(0), CRAL_OK);
    EXPECT_EQ(C_CloseSession(7), CRAL_OK);
    EXPECT_EQ(C_CloseSession(7), CRAL_SESSION_HANDLE_INVALID);
    EXPECT_EQ(C_OpenSession(handle), CRAL_OK);
    // The 100 sessions opened above and the fixture's own took handles 1 to 101. The refused open
    // used up none and the closed 7 is not given out again, so 102 follows.
    EXPECT_EQ(handle, 102U);
    EXPECT_EQ(C_ChangeEncryptType(handle, 3), CRAL_INVALID_PARAMETER);
    EXPECT_EQ(C_CloseAllSessions(), CRAL_OK);
    EXPECT_EQ(C_ChangeEncryptType(handle, 3), CRAL_SESSION_HANDLE_INVALID);
}

// The sessions that are open when the layer stops are closed with it: none of them counts against the next start.
TEST_F(Session, FinalizeClosesTheSessionsStillOpen) {
    SessionHandle handle = 0;
    for (int open = 1; open < 101; ++open) {
        ASSERT_EQ(C_OpenSession(handle), CRAL_OK);
    }
    ASSERT_EQ(C_Finalize(), CRAL_OK);
    ASSERT_EQ(C_Initialize(), CRAL_OK);
    // Count and numbering both start over; the fixture's own session was closed as well, which
    // leaves room for 101.
    for (SessionHandle expected = 1; expected <= 101; ++expected) {
        ASSERT_EQ(C_OpenSession(handle), CRAL_OK) << expected;
        EXPECT_EQ(handle, expected);
    }
    EXPECT_EQ(C_OpenSession(handle), CRAL_TOO_MANY_SESSIONS);
}

TEST_F(Session, ChecksAMappingBeforeTheHandle) {
    // Session 99 is not open, so a mapping that passes its own checks goes on to the handle and
    // fails there.
    constexpr int kPasses = CRAL_SESSION_HANDLE_INVALID;
    // Rows are best read against their neighbours. The first three differ only in engine: 2
    // passes, 1 and 3 give 8. Order shows too: kind 5 gives 12 with engine 2 but 8 with engine 1,
    // so the engine's refusal comes first.
    const struct {
        std::uint32_t kind, algorithm, mode, scheme, keyCode, engine;
        int result;
    } cases[] = {
        {1, 0x10000, 0x2000, 0x2000000, 192, 2, kPasses},
        {1, 0x10000, 0x2000, 0x2000000, 192, 1, 8},
        {1, 0x10000, 0x2000, 0x2000000, 192, 3, 8},
        {1, 0x20000, 0x2000, 0x2000000, 192, 2, 8},
        {1, 0x20000, 0x2000, 0x2000000, 208, 3, kPasses},
        {1, 0x10000, 0x6000, 0x2000000, 192, 2, 10},
        {1, 0x10000, 0x2000, 0x2000000, 208, 2, 11},
        {1, 0x10000, 0x2000, 0x2000000, 208, 4, kPasses},
        {1, 0x10000, 0x2000, 0x3000000, 192, 2, 7},
        {1, 0x30000, 0x2000, 0, 192, 2, 11},
        {1, 0x40000, 0x2000, 0, 240, 2, 11},
        {1, 0x50000, 0x2000, 0, 24, 2, 11},
        {1, 0x60000, 0x2000, 0, 272, 2, 8},
        {1, 0, 0x2000, 0, 192, 2, 8},
        {5, 0x10000, 0x2000, 0, 192, 2, 12},
        {5, 0x10000, 0x2000, 0, 192, 1, 8},
        {0, 0x60000, 0, 0x2000000, 272, 2, 7},
        {3, 0x60000, 0, 0x4000000, 256, 2, kPasses},
        {0, 0x70000, 0, 0x3000000, 272, 2, 8},
        {4, 0x80000, 0, 0, 272, 2, 11},
        {2, 0x50000, 0, 0, 0, 2, 8},
        {2, 0xB0000, 0x7000, 0, 0, 2, kPasses},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_ChangeCryptoMapping(99, c.kind, c.algorithm, c.mode, c.scheme, c.keyCode, c.engine), c.result)
            << "case " << &c - cases;
    }
}

TEST_F(Session, RunsEveryBlockCipherAndModeLikeOpenSsl) {
    const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::size_t, const char*> cases[] = {
        {kAlgorithmAes, kKeyCode128, kModeCtr, 16, "AES-128-CTR"},
        {kAlgorithmAes, kKeyCode192, kModeOfb, 24, "AES-192-OFB"},
        {kAlgorithmAes, kKeyCode256, kModeCfb, 32, "AES-256-CFB"},
        {kAlgorithmDes, kKeyCode64, kModeCbc, 8, "DES-CBC"},
        {kAlgorithmTdes, kKeyCode128, kModeEcb, 16, "DES-EDE-ECB"},
        {kAlgorithmTdes, kKeyCode192, kModeCbc, 24, "DES-EDE3-CBC"},
    };
    // Nothing is padded here, so the length must suit every block size in the table: 48 bytes are
    // three AES blocks or six DES blocks.
    const SecureBytes plain = Noise(48);
    for (const auto& [algorithm, keyCode, mode, keySize, name] : cases) {
        UseCipher(algorithm, keyCode, mode, kSchemeNoPadding);
        const KeyId key = Import(Noise(keySize));
        const SecureBytes cipher = Encrypt(key, plain);
        EXPECT_EQ(cipher, oracle::Encrypt(name, Noise(keySize), kSessionIv, plain)) << name;
        EXPECT_EQ(Decrypt(key, cipher), plain) << name;
    }
}

TEST_F(Session, DecryptsAsLittleAsOneBlockOfTheAlgorithm) {
    UseCipher(kAlgorithmDes, kKeyCode64);
    KeyId key = Import(Noise(8));
    // Three bytes become one 8-byte DES block, which a fixed minimum of 16 would refuse. RC4 below
    // has no blocks and takes a single byte.
    EXPECT_EQ(Decrypt(key, Encrypt(key, Text("abc"))), Text("abc"));
    UseCipher(kAlgorithmRc4, kKeyCode40);
    key = Import(Noise(5));
    EXPECT_EQ(Decrypt(key, oracle::Encrypt("RC4", Noise(5), {}, Text("a"))), Text("a"));
}

TEST_F(Session, UpdatesGiveWhatOneCallGives) {
    UseCipher();
    const KeyId key = Import(Noise(16));
    // Cuts at 16 and 37, the second in the middle of a block. The 70 plain bytes leave a last
    // piece of 33, and their 80 cipher bytes one of 43.
    const auto inPieces = [this](auto update, auto final, ByteView data) {
        // The updates have to run in the order of the data. A braced list ensures that; ordinary
        // function arguments would not.
        const SecureBytes start = Join({OutputOf(update, data.first(16)), OutputOf(update, data.subspan(16, 21))});
        SecureBytes end(kRoom);
        std::size_t length = 0;
        EXPECT_EQ(update(m_session, data.subspan(37), end, length), CRAL_OK);
        // The last update and the final call share end and length. The comparisons below hold only
        // if length then covers the output of both.
        EXPECT_EQ(final(m_session, data.subspan(37), end, length), CRAL_OK);
        return Join({start, ByteView(end).first(length)});
    };
    const SecureBytes plain = Noise(70);
    const SecureBytes cipher = Encrypt(key, plain);
    ASSERT_EQ(C_EncryptInit(m_session, key), CRAL_OK);
    EXPECT_EQ(inPieces(C_EncryptUpdate, C_EncryptFinal, plain), cipher);
    ASSERT_EQ(C_DecryptInit(m_session, key), CRAL_OK);
    EXPECT_EQ(inPieces(C_DecryptUpdate, C_DecryptFinal, cipher), plain);
}

TEST_F(Session, AriaCarriesZeroTerminatedTexts) {
    UseCipher(kAlgorithmAria);
    const KeyId key = Import(Noise(16));
    const SecureBytes text = Text("sixteen letters.");
    // A text that fills its block gets 16 zero bytes more, so decryption finds an end to cut at.
    // The expected value is ECB, without an IV.
    EXPECT_EQ(Encrypt(key, text), oracle::Encrypt("ARIA-128-ECB", Noise(16), {}, Join({text, SecureBytes(16)})));
    EXPECT_EQ(Decrypt(key, Encrypt(key, text)), text);
    // Decryption cuts at the first zero byte: 61 62 00 63 comes back as 61 62.
    EXPECT_EQ(Decrypt(key, Encrypt(key, Hex("61620063"))), Text("ab"));
    UseCipher(kAlgorithmAria, kKeyCode160);
    EXPECT_EQ(C_EncryptInit(m_session, Import(Noise(20))), CRAL_KEY_SIZE_INVALID);
}

TEST_F(Session, RefusedCallsLeaveTheOperationRunning) {
    const SecureBytes data = Noise(32);
    ASSERT_EQ(C_DigestInit(m_session), CRAL_OK);
    // Init alone is not enough for a final call. To digest nothing, C_DigestUpdateEmpty has to
    // come between them, as at the end of this test.
    EXPECT_EQ(ResultOf(C_DigestFinal), CRAL_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(ResultOf(C_Encrypt, data), CRAL_OPERATION_NOT_INITIALIZED);
    // With a digest running, C_Encrypt reports the missing operation even for empty input, while
    // C_EncryptUpdate objects to the input first.
    EXPECT_EQ(ResultOf(C_Encrypt, ByteView()), CRAL_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(ResultOf(C_EncryptUpdate, ByteView()), CRAL_INVALID_PARAMETER);
    EXPECT_EQ(C_SignInit(m_session, 1), CRAL_OPERATION_ACTIVE);
    EXPECT_EQ(ResultOf(C_Digest, ByteView()), CRAL_INVALID_PARAMETER);
    EXPECT_EQ(C_DigestUpdate(m_session, data), CRAL_OK);
    EXPECT_EQ(C_DigestInit(m_session), CRAL_OPERATION_ACTIVE);
    EXPECT_EQ(C_DigestUpdateEmpty(m_session), CRAL_OPERATION_NOT_INITIALIZED);
    EXPECT_EQ(ResultOf(C_Digest, data), CRAL_OPERATION_NOT_INITIALIZED);
    // Equals the digest of data taken once, so the refused calls added nothing. Final also ends
    // the operation, hence the refusal below.
    EXPECT_EQ(OutputOf(C_DigestFinal), oracle::Digest("SHA1", data));
    EXPECT_EQ(C_DigestUpdate(m_session, data), CRAL_OPERATION_NOT_INITIALIZED);

    C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmMd5, 0, 0, 0, kEngineCryptoCore);
    ASSERT_EQ(C_DigestInit(m_session), CRAL_OK);
    EXPECT_EQ(C_DigestUpdateEmpty(m_session), CRAL_OK);
    EXPECT_EQ(OutputOf(C_DigestFinal), oracle::Digest("MD5", {}));
}

TEST_F(Session, ReportsKeysAndInputsThatDoNotSuitTheWord) {
    KeyId key = 0;
    EXPECT_EQ(C_UnwrapKey(m_session, kNoWrappingKey, Noise(15), key), CRAL_KEY_SIZE_INVALID);
    EXPECT_EQ(C_UnwrapKey(m_session, 5, Noise(16), key), CRAL_KEY_INVALID);
    // No key 5 was imported. C_UnwrapKey above calls that CRAL_KEY_INVALID; C_EncryptInit has
    // another result for it and prints a line.
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(C_EncryptInit(m_session, 5), CRAL_KMM_INVALID); }),
              "Key ID or Algorithm Invaild \n");
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(C_EncryptInit(m_session, Import(Noise(32))), CRAL_KEY_INVALID); }),
              "Key Invalid. can't init operation.\n");

    key = Import(Noise(16));
    ASSERT_EQ(C_EncryptInit(m_session, key), CRAL_OK);
    EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(ResultOf(C_Encrypt, Noise(20)), CRAL_PADDING_INVALID); }),
              "Invalid input length. Check Padding. \n ");
    // A failed encryption, unlike the refused calls of the test before, ends the operation: even a
    // whole block is turned away until the next Init.
    EXPECT_EQ(ResultOf(C_Encrypt, Noise(16)), CRAL_OPERATION_NOT_INITIALIZED);

    ASSERT_EQ(C_EncryptInit(m_session, key), CRAL_OK);
    EXPECT_EQ(ResultOf(C_Encrypt, Noise(kRoom + 16)), CRAL_FUNCTION_FAILED);
    C_ChangeCryptoMapping(m_session, kMappingCipher, kAlgorithmAes, kModeCbc, 0, kKeyCode128, 4);
    // The mapping call takes engine 4; the refusal comes when an operation is begun.
    EXPECT_EQ(C_EncryptInit(m_session, key), CRAL_ENGINE_INVALID);
}

TEST_F(Session, FailsWhenTheAlgorithmChangesInMidOperation) {
    const std::pair<std::uint32_t, std::uint32_t> changes[] = {
        {kAlgorithmAes, kAlgorithmAria}, {kAlgorithmAria, kAlgorithmAes}, {kAlgorithmAes, kAlgorithmRc4}};
    for (const auto& [from, to] : changes) {
        UseCipher(from);
        ASSERT_EQ(C_EncryptInit(m_session, Import(Noise(16))), CRAL_OK);
        UseCipher(to);
        // AES under UseCipher's defaults pads 20 bytes without complaint, so the change of
        // algorithm is what fails. The failure must also free the session, or the next pass could
        // not begin.
        EXPECT_EQ(ResultOf(C_Encrypt, Noise(20)), CRAL_FUNCTION_FAILED) << from << ' ' << to;
    }

    C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmMd5, 0, 0, 0, kEngineCryptoCore);
    ASSERT_EQ(C_DigestInit(m_session), CRAL_OK);
    C_ChangeCryptoMapping(m_session, kMappingDigest, kAlgorithmSha1, 0, 0, 0, kEngineCryptoCore);
    EXPECT_EQ(ResultOf(C_Digest, Noise(20)), CRAL_FUNCTION_FAILED);
}

TEST_F(Session, GivesRandomBytes) {
    SecureBytes first(21);
    SecureBytes second(21);
    EXPECT_EQ(C_SeedRandom(Noise(17)), CRAL_FUNCTION_FAILED);
    EXPECT_EQ(C_SeedRandom(Noise(4)), CRAL_OK);
    EXPECT_EQ(C_GenerateRandom({}), CRAL_INVALID_PARAMETER);
    EXPECT_EQ(C_GenerateRandom(first), CRAL_OK);
    EXPECT_EQ(C_GenerateRandom(second), CRAL_OK);
    // Two random draws of 21 bytes, or 168 bits, agree with a chance of 1 in 2^168.
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace crypto
