// Our AES-CBC, SHA-256 and modular exponentiation against OpenSSL's, which is built without assembler.
#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cstdlib>

#include "bench/Measure.h"
#include "crypto/core/Container.h"
#include "crypto/core/Modular.h"
#include "crypto/core/SecureRandom.h"

namespace crypto {
namespace {

// Times this library's primitives against libcrypto's on the same random input. Each comparison
// wraps both implementations in lambdas that write into a buffer they are given, and hands them to
// the shared template, which takes a median for each side, checks that the outputs agree and
// reports the ratio against a limit. Creating contexts and converting numbers happens inside the
// lambdas, so both sides pay for their setup in every run.
constexpr int kRuns = 15;
// 2 << 20 is 2,097,152 bytes, a whole number of 16-byte AES blocks, which both sides need because
// they run without padding.
constexpr int kDataSize = 2 << 20;
// The targets against libcrypto, with the noise of whole runs (docs/benchmarks.md).
constexpr bench::Limit kAes = {2, 0.1};
constexpr bench::Limit kSha256 = {2, 0.25};
constexpr bench::Limit kModularExponentiation = {3, 0.5};

SecureBytes RandomBytes(std::size_t size) {
    SecureBytes bytes(size);
    FillSecureRandom(bytes);
    return bytes;
}

// Each side writes its result into a buffer of the given size. A time only counts if the results are the same.
template <class Ours, class Theirs>
void Compare(const char* what, bench::Limit limit, std::size_t resultSize, const Ours& ours, const Theirs& theirs) {
    SecureBytes ourResult(resultSize);
    SecureBytes theirResult(resultSize);
    // Every run overwrites the same buffer, so the check below sees the output of the last one.
    const double seconds = bench::MedianSeconds(kRuns, [&] { ours(ourResult); });
    const double baseline = bench::MedianSeconds(kRuns, [&] { theirs(theirResult); });
    if (ourResult != theirResult) {
        std::printf("%s: the results differ\n", what);
        std::exit(EXIT_FAILURE);
    }
    bench::ReportRatio(what, seconds, baseline, limit);
}

void CompareAes(const char* what, ModeId mode, ByteView data) {
    const SecureBytes key = RandomBytes(16);
    const SecureBytes iv = RandomBytes(16);
    const auto ours = [&](MutableBytes output) {
        const ContainerPtr aes = create_CryptoCoreContainer(AlgorithmId::Aes128);
        std::size_t length = 0;
        aes->cipherInit(mode, PaddingId::None, key, iv);
        aes->cipherUpdate(data, output, length);
    };
    const auto theirs = [&](MutableBytes output) {
        const std::shared_ptr<EVP_CIPHER_CTX> aes(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int length = 0;
        EVP_CipherInit(aes.get(), EVP_aes_128_cbc(), key.data(), iv.data(), mode == ModeId::EncryptCbc ? 1 : 0);
        // Has to follow EVP_CipherInit, which resets the context. With padding left on, a
        // decrypting update would hold back the last block, and no final call is made here to
        // fetch it.
        EVP_CIPHER_CTX_set_padding(aes.get(), 0);
        EVP_CipherUpdate(aes.get(), output.data(), &length, data.data(), kDataSize);
    };
    Compare(what, kAes, data.size(), ours, theirs);
}

void CompareSha256(ByteView data) {
    const auto ours = [data](MutableBytes digest) {
        create_CryptoCoreContainer(AlgorithmId::Sha256)->hashOneShot(data, digest);
    };
    const auto theirs = [data](MutableBytes digest) {
        EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha256(), nullptr);
    };
    Compare("SHA-256 of 2 MiB / OpenSSL", kSha256, 32, ours, theirs);
}

void CompareExponentiation() {
    constexpr int kSize = 256;
    const SecureBytes base = RandomBytes(kSize);
    const SecureBytes exponent = RandomBytes(kSize);
    SecureBytes modulus = RandomBytes(kSize);
    // The bytes are read as big-endian, so this sets bit 2047 and the modulus has its full 2048
    // bits: a first byte of 0x12 becomes 0x92.
    modulus.front() |= 0x80;
    // Makes the modulus odd, as Montgomery multiplication requires.
    modulus.back() |= 1;
    const auto ours = [&](MutableBytes output) {
        KVRT_BN power;
        KVRT_modExpBN(power, KVRT_bytesToBN(base), KVRT_bytesToBN(exponent), KVRT_bytesToBN(modulus));
        // Both sides write a fixed 256 bytes, so a power with leading zero bytes still compares
        // equal.
        KVRT_BNToFixedBytes(power, output);
    };
    const auto theirs = [&](MutableBytes output) {
        const std::shared_ptr<BN_CTX> pool(BN_CTX_new(), BN_CTX_free);
        BN_CTX_start(pool.get());
        // BN_CTX_get is valid only after BN_CTX_start, and its numbers belong to the pool, so none
        // is freed by itself.
        const auto number = [&pool](ByteView bytes) { return BN_bin2bn(bytes.data(), kSize, BN_CTX_get(pool.get())); };
        BIGNUM* power = BN_CTX_get(pool.get());
        BN_mod_exp(power, number(base), number(exponent), number(modulus), pool.get());
        BN_bn2binpad(power, output.data(), kSize);
    };
    Compare("2048-bit modular exponentiation / OpenSSL", kModularExponentiation, kSize, ours, theirs);
}

}  // namespace
}  // namespace crypto

int main() {
    // Random bytes serve as ciphertext for the decryption too, since without padding any whole
    // blocks decrypt.
    const crypto::SecureBytes data = crypto::RandomBytes(crypto::kDataSize);
    crypto::CompareAes("AES-128-CBC encryption of 2 MiB / OpenSSL", crypto::ModeId::EncryptCbc, data);
    crypto::CompareAes("AES-128-CBC decryption of 2 MiB / OpenSSL", crypto::ModeId::DecryptCbc, data);
    crypto::CompareSha256(data);
    crypto::CompareExponentiation();
    return bench::Close();
}
