/*
 * Computes expected values for the crypto tests with OpenSSL and reads published test vectors into
 * maps. A global test environment loads the OpenSSL providers before the first test and unloads
 * them after the last; the lookups by name depend on it. Errors are reported with EXPECT, since
 * ASSERT does not compile in a function that returns a value, so the caller goes on with whatever
 * came back.
 */
#include "crypto/Oracle.h"

#include <openssl/provider.h>

#include <sstream>

#include "lab/Lab.h"

namespace crypto::oracle {
namespace {

// DES and RC4 are in the legacy provider.
class Providers : public testing::Environment {
    void SetUp() override {
        // Loading a provider by hand turns off OpenSSL's automatic loading of the default one, so
        // that one has to be named as well.
        m_providers = {OSSL_PROVIDER_load(nullptr, "default"), OSSL_PROVIDER_load(nullptr, "legacy")};
    }
    void TearDown() override { std::for_each(m_providers.begin(), m_providers.end(), OSSL_PROVIDER_unload); }

    std::vector<OSSL_PROVIDER*> m_providers;
};

// GoogleTest takes over the environment and deletes it, hence release(). The variable is there to
// make the registration run during static initialisation.
const auto* const kProviders = testing::AddGlobalTestEnvironment(std::make_unique<Providers>().release());

}  // namespace

BIGNUM* NewNumber(ByteView bytes) {
    return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

SecureBytes BytesOf(const BIGNUM* number, std::size_t leastSize) {
    // BN_num_bytes leaves out leading zeros, and `leastSize` puts them back: 0x1234 with a least
    // size of 4 gives 00 00 12 34.
    SecureBytes bytes(std::max<std::size_t>(BN_num_bytes(number), leastSize));
    BN_bn2binpad(number, bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

SecureBytes Encrypt(const std::string& cipher, ByteView key, ByteView iv, ByteView plain) {
    const auto context = Own(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    SecureBytes output(plain.size());
    int length = 0;
    // The cipher is set first without a key, because the key length must be known before the key
    // is read; RC4 takes several. With no final call, no padding is added, and an incomplete last
    // block in ECB or CBC would be missing from the output.
    EXPECT_TRUE(
        EVP_EncryptInit(context.get(), EVP_get_cipherbyname(cipher.c_str()), nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(context.get(), static_cast<int>(key.size())) == 1 &&
        EVP_EncryptInit(context.get(), nullptr, key.data(), iv.data()) == 1 &&
        EVP_EncryptUpdate(context.get(), output.data(), &length, plain.data(), static_cast<int>(plain.size())) == 1)
        << cipher;
    output.resize(length);
    return output;
}

SecureBytes Digest(const char* hash, ByteView data) {
    SecureBytes digest(EVP_MAX_MD_SIZE);
    std::size_t length = 0;
    EXPECT_EQ(EVP_Q_digest(nullptr, hash, nullptr, data.data(), data.size(), digest.data(), &length), 1);
    digest.resize(length);
    return digest;
}

SecureBytes Mac(const char* mac, const char* primitive, ByteView key, ByteView data) {
    // OpenSSL takes a null key for none at all, and an empty one only with a pointer.
    static constexpr std::uint8_t kNoByte = 0;
    const std::uint8_t* const keyBytes = key.empty() ? &kNoByte : key.data();
    SecureBytes tag(EVP_MAX_MD_SIZE);
    std::size_t length = 0;
    EXPECT_TRUE(EVP_Q_mac(nullptr, mac, nullptr, primitive, nullptr, keyBytes, key.size(), data.data(), data.size(),
                          tag.data(), tag.size(), &length));
    tag.resize(length);
    return tag;
}

std::vector<Vector> PublishedVectors(const std::string& file, const std::string& lastName) {
    std::istringstream lines(lab::Output({"cat", "/usr/lib/python3/dist-packages/cryptography_vectors/" + file}));
    std::vector<Vector> vectors;
    // Not cleared between records, so a field given once stays in the later records until a new
    // value replaces it.
    Vector current;
    for (std::string line; std::getline(lines, line);) {
        std::string name;
        std::string equals;
        std::string value;
        std::istringstream(line) >> name >> equals >> value;
        // A section line such as "[L = 20]" has its equals sign in the same place and is kept out
        // by its bracket.
        if (equals == "=" && name[0] != '#' && name[0] != '[') {
            current[name] = Hex(value);
        }
        if (name == lastName) {
            vectors.push_back(current);
        }
    }
    // Otherwise a test that loops over no vectors would pass.
    EXPECT_FALSE(vectors.empty()) << file;
    return vectors;
}

}  // namespace crypto::oracle
