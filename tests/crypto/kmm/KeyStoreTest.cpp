/*
 * Tests the key store from the bottom up: key wrapping against published vectors, the serialized
 * and split forms of a record, the tree that holds the entries, then the store itself. The
 * KeyStore tests each begin with a fresh m_store, whose ids follow a fixed sequence, so exact
 * numbers can be expected. Keys go in through Add and come back through Get, while Export and
 * Import carry the whole store through a string in place of a file. Importing replaces what the
 * store held.
 */
#include <set>
#include <sstream>

#include "crypto/Oracle.h"
#include "crypto/kmm/KeyCodec.h"
#include "crypto/kmm/KeyStoreFile.h"
#include "crypto/kmm/KeyWrap.h"
#include "crypto/kmm/SelfTests.h"

namespace crypto {
namespace {

constexpr std::uint32_t kAes = 0x90;
// The low bits 0x18 ask for both parts of a pair. With 0x10 alone a key comes back without its
// number at kE, with 0x08 alone without its private numbers.
constexpr std::uint32_t kRsaPair = 0x4018;
constexpr std::uint32_t kEcdsaPair = 0x8018;

// With its first three numbers filled.
KeyRecord Pair(std::uint32_t type, std::size_t size) {
    KeyRecord record = NewKeyRecord(type).value();
    record.type = type;
    for (unsigned field = 0; field < 3; ++field) {
        // The field number varies the noise, so that numbers stored in the wrong field show up in
        // a comparison.
        record[field] = Noise(size, field);
    }
    return record;
}

class KeyStore : public testing::Test {
protected:
    KeyRecord Add(KeyRecord record) {
        // The store writes the id it chose into record.keyId, so the returned copy can be compared
        // whole with what Get gives. ASSERT macros return void and cannot be used in helpers that
        // return a value.
        EXPECT_EQ(KMM_importKey(*m_store, record.type, record, record.keyId), KMM_OK);
        return record;
    }

    KeyRecord Get(std::uint32_t type, std::uint32_t keyId) {
        KeyRecord record;
        EXPECT_EQ(KMM_getKey(*m_store, type, keyId, record), KMM_OK);
        return record;
    }

    std::string Export() {
        std::ostringstream file;
        EXPECT_EQ(KMM_exportToFile(*m_store, file), KMM_OK);
        return file.str();
    }

    KMMResult Import(const std::string& bytes) {
        std::istringstream file(bytes);
        return KMM_importFromFile(*m_store, file);
    }

    std::unique_ptr<KMMStore> m_store = KMM_create();
};

TEST(KeyWrap, GivesThePublishedValues) {
    for (const std::string bits : {"128", "192", "256"}) {
        for (const auto& vector : oracle::PublishedVectors("keywrap/kwtestvectors/KW_AE_" + bits + ".txt", "C")) {
            SecureBytes output;
            // Both calls share one output buffer and must set its length themselves, as the
            // wrapped form is 8 bytes longer than the plain one.
            KMM_wrapKeyRFC3394(KMM_setEncryptKeyAES(vector.at("K")), vector.at("P"), output);
            ASSERT_EQ(output, vector.at("C"));
            KMM_unwrapKeyRFC3394(KMM_setDecryptKeyAES(vector.at("K")), vector.at("C"), output);
            ASSERT_EQ(output, vector.at("P"));
        }
    }
}

TEST(KeyWrap, RefusesWrongLengthsAndWipesWhatFailsTheCheck) {
    const AesSchedule forward = KMM_setEncryptKeyAES(Noise(16));
    const AesSchedule backward = KMM_setDecryptKeyAES(Noise(16));
    SecureBytes wrapped;
    SecureBytes output;
    // Lengths give -1: 12 is no multiple of 8, and 8 wrapped bytes leave no room for a key after
    // the check value. Success returns the output length.
    EXPECT_EQ(KMM_wrapKeyRFC3394(forward, Noise(12), wrapped), -1);
    EXPECT_EQ(KMM_unwrapKeyRFC3394(backward, Noise(8), output), -1);
    EXPECT_EQ(KMM_wrapKeyRFC3394(forward, Noise(8), wrapped), 16);
    EXPECT_EQ(KMM_unwrapKeyRFC3394(backward, wrapped, output), 8);
    // Unwrapping with another check value than the wrap used returns 0, not -1, and the 8 bytes
    // are overwritten with 0xCC, so an unverified key is never left in output.
    EXPECT_EQ(KMM_unwrapKeyRFC3394(backward, wrapped, output, WrapIv{}), 0);
    EXPECT_EQ(output, SecureBytes(8, 0xCC));
}

TEST(KeyRecords, SerializeToTheirKnownLengthsAndSplitIntoShares) {
    const AesSchedule key = KMM_setEncryptKeyAES(Noise(16));
    const std::tuple<KeyRecord, std::size_t, std::size_t> cases[] = {
        {CrALSymmetricKey(kAes, Noise(16)), 28, 40}, {Pair(kEcdsaPair, 20), 84, 100}, {Pair(kRsaPair, 128), 424, 496}};
    for (const auto& [record, plainLength, wrappedLength] : cases) {
        EXPECT_EQ(KMM_serializeKey(record, nullptr).size(), plainLength);
        // The computed length must agree with the bytes really produced, both plain and wrapped.
        EXPECT_EQ(KMM_serializedLength(record, 0), plainLength);
        EXPECT_EQ(KMM_serializeKey(record, &key).size(), wrappedLength);
        EXPECT_EQ(KMM_serializedLength(record, kKeyWrapped), wrappedLength);

        KeyRecord a, b, joined;
        KMM_splitKey(record, a, b);
        EXPECT_TRUE(a[0] != record[0] && b[0] != record[0]);
        EXPECT_EQ(KMM_combineKey(joined, a, b), KMM_OK);
        EXPECT_EQ(joined, record);
        b[0].pop_back();
        EXPECT_EQ(KMM_combineKey(joined, a, b), KMM_ERR_SHARE_MISMATCH);
        // Starting again from a copy of a leaves the id as the only difference, so the refusal
        // cannot come from the shortened number.
        b = a;
        ++b.keyId;
        EXPECT_EQ(KMM_combineKey(joined, a, b), KMM_ERR_SHARE_MISMATCH);
    }
}

TEST(KMMTree, BehavesLikeASetAndListsItselfByLevel) {
    KMMTree<std::uint32_t> tree;
    for (const std::uint32_t key : {50, 70, 30, 60, 80, 65, 10}) {
        tree.Insert(key, key);
    }
    tree.Remove(50);
    // As in a plain search tree, 60, the least key right of 50, takes the root, and 65 moves up
    // into the place 60 had under 70.
    EXPECT_EQ(tree.KeysInLevelOrder(), (std::vector<std::uint32_t>{60, 30, 70, 10, 65, 80}));

    tree.Clear();
    std::set<std::uint32_t> model;
    // Default seeding gives the same steps on each run, so a failure can be repeated. With just
    // 100 keys in 5000 steps, duplicate inserts and removals of absent keys come up often.
    std::mt19937 random;
    for (int step = 0; step < 5000; ++step) {
        const std::uint32_t key = random() % 100;
        ASSERT_EQ(tree.Find(key) != nullptr && *tree.Find(key) == key, model.contains(key));
        if (random() % 2 == 0) {
            ASSERT_EQ(tree.Insert(key, key), model.insert(key).second);
        } else {
            ASSERT_EQ(tree.Remove(key), model.erase(key) == 1);
        }
        ASSERT_EQ(tree.Count(), model.size());
    }
}

TEST_F(KeyStore, HandsOutItsFixedSequenceOfIdsAndSkipsThoseInUse) {
    const CrALSymmetricKey key(kAes, Noise(16));
    std::uint32_t id = Add(key).keyId;
    EXPECT_EQ(id, 2222982391U);
    EXPECT_EQ(KMM_addKey(*m_store, kAes, key, kKeepKeyId, id), KMM_ERR_DUPLICATE_ID);
    // This is 2222982391 * 1103515245 + 12345 modulo 2^32, the id due next. Taking it by hand
    // makes the following Add step over it to the one after.
    id = 4195323748;
    EXPECT_EQ(KMM_addKey(*m_store, kAes, key, kKeepKeyId, id), KMM_OK);
    EXPECT_EQ(Add(key).keyId, id * 1103515245 + 12345);
    EXPECT_EQ(KMM_deleteKey(*m_store, id), KMM_OK);
    EXPECT_EQ(KMM_deleteKey(*m_store, id), KMM_ERR_UNKNOWN_ID);
    // Three keys went in and one came out. The refused duplicate must not leave a record behind.
    EXPECT_EQ(m_store->records.Count(), 2U);
}

TEST_F(KeyStore, GivesOnlyThePartsAskedFor) {
    KeyRecord whole = Pair(kRsaPair, 64);
    whole[7] = Noise(9);
    whole = Add(whole);
    KeyRecord expected = whole;
    expected.type = 0x4010;
    expected[CrALRSAKey::kE] = {};
    EXPECT_EQ(Get(0x4010, whole.keyId), expected);
    expected = whole;
    expected.type = 0x4008;
    // Field 7 goes with the private part: it was kept for 0x4010 above and must be missing here.
    expected[CrALRSAKey::kD] = expected[7] = {};
    EXPECT_EQ(Get(0x4008, whole.keyId), expected);

    const std::uint32_t aesId = Add(CrALSymmetricKey(kAes, Noise(16))).keyId;
    EXPECT_EQ(KMM_getKey(*m_store, kKeyClassAes, aesId, expected), KMM_ERR_WRONG_TYPE);
    EXPECT_EQ(KMM_getKey(*m_store, kRsaPair, aesId, expected), KMM_ERR_WRONG_TYPE);
    EXPECT_EQ(KMM_importKey(*m_store, 0x2010, whole, whole.keyId), KMM_ERR_WRONG_TYPE);
}

TEST_F(KeyStore, KeepsAWrappedKeyOutOfItsMemory) {
    const KeyRecord key = Add(CrALSymmetricKey(kAes, Noise(32)));
    const auto inTheClear = [&] {
        // The id of the record that holds the first key of a fresh store, which is not the key's
        // own id. It is looked up anew each time, since wrapping may change what is stored.
        const SecureBytes& bytes = m_store->records.Find(2557053925)->bytes;
        return std::search(bytes.begin(), bytes.end(), key[0].begin(), key[0].end()) != bytes.end();
    };
    // Each step is done twice, as repeating it must succeed and change nothing. Get returns the
    // plain key in either state.
    for (const bool wrap : {true, true, false, false}) {
        EXPECT_EQ((wrap ? KMM_wrapStoredKey : KMM_unwrapStoredKey)(*m_store, key.keyId), KMM_OK);
        EXPECT_EQ(inTheClear(), !wrap);
        EXPECT_EQ(Get(kAes, key.keyId), key);
    }
}

TEST_F(KeyStore, ComesBackFromItsFileWithTheSameKeysAndShape) {
    const KeyRecord keys[] = {
        Add(CrALSymmetricKey(kAes | kKeyWrapped, Noise(24))),
        Add(CrALSymmetricKey(0x810, Noise(5))),
        Add(Pair(kRsaPair, 511)),
        Add(Pair(kEcdsaPair, 20)),
        Add(Pair(0x10008, 20)),  // filed as public, as an imported blob is, but with a private number
    };
    const std::string file = Export();
    m_store = KMM_create();
    ASSERT_EQ(Import(file), KMM_OK);
    for (const KeyRecord& key : keys) {
        // Asking for both parts also brings back the private number of the last key, which its own
        // type, 0x10008, would not ask for.
        EXPECT_EQ(Get(key.type | kKeyBothParts, key.keyId), key);
    }
    // Equal bytes mean that the order of entries survived as well, not just the keys.
    EXPECT_EQ(Export(), file);
    EXPECT_EQ(Import(""), KMM_OK);
    EXPECT_EQ(m_store->keys.Count() + m_store->records.Count(), 0U);
}

TEST_F(KeyStore, RefusesADamagedEntryAndKeepsThoseBeforeIt) {
    Add(CrALSymmetricKey(kAes, Noise(16)));
    const std::size_t entry = Export().size();
    Add(CrALSymmetricKey(kAes, Noise(16, 1)));
    const std::string file = Export();

    // A file is a plain run of entries, so this one holds the first entry twice and fails on the
    // repeated id.
    std::vector<std::string> damaged = {file.substr(0, entry) + file};
    // Cut after the length word of the second entry; the file that ends before it is read whole.
    for (std::size_t size = entry + 4; size < file.size(); ++size) {
        damaged.push_back(file.substr(0, size));
    }
    // The entry's length, its class, the key's length, the wrapped length and the wrapped bytes.
    for (const std::size_t offset : {0, 3, 9, 20, 23, 24, 28, 51}) {
        damaged.push_back(file);
        // Flips one bit in the second entry. The wrapped bytes run from offset 28 to 51: 16 of the
        // key and 8 added by wrapping.
        damaged.back()[entry + offset] ^= 0x20;
    }
    for (const std::string& bytes : damaged) {
        EXPECT_NE(Import(bytes), KMM_OK);
        // The count stays at 1 from one damaged file to the next because each import first drops
        // the keys of the last.
        EXPECT_EQ(m_store->keys.Count(), 1U);
    }
}

// Those bytes end the file as the end of the file would. A whole length word begins an entry, which then is cut short.
TEST_F(KeyStore, TakesLessThanALengthWordAfterTheLastEntryForTheEnd) {
    Add(CrALSymmetricKey(kAes, Noise(16)));
    const std::size_t entry = Export().size();
    Add(CrALSymmetricKey(kAes, Noise(16, 1)));
    const std::string file = Export();
    for (const std::size_t extra : {1, 2, 3, 4}) {
        const std::string tail(extra, '\xA5');
        const KMMResult expected = extra < 4 ? KMM_OK : KMM_ERR_DAMAGED;
        EXPECT_EQ(Import(file + tail), expected) << extra;
        EXPECT_EQ(m_store->keys.Count(), 2U) << extra;
        // A file cut exactly between entries reads as a complete file with one key, so the same
        // tails are tried there.
        EXPECT_EQ(Import(file.substr(0, entry) + tail), expected) << extra;
        EXPECT_EQ(m_store->keys.Count(), 1U) << extra;
    }
}

TEST(KeyStoreSelfTests, Pass) {
    const auto runAll = [] {
        KMM_selfTest();
        KMM_testKeyWrap();
        KMM_testCodecs();
        KMM_testStoredForms();
        KMM_testShares();
    };
    std::string expected = "Stage 1 OK\nStage 2 OK\nStage 3 OK\n";
    for (int vector = 0; vector < 6; ++vector) {
        expected += "Key test result 1\n";
    }
    // The whole output is compared, so the calls in runAll must keep their order and print nothing
    // more.
    EXPECT_EQ(PrintedBy(runAll), expected);
}

}  // namespace
}  // namespace crypto
