/*
 * Builds the container for one algorithm: it looks the id up in a table, creates the context that
 * the algorithm works on, and fills the container's operation slots with matching functions. Each
 * fill function makes its context first and then ties the slots to it, so the operations of one
 * container share one state. Slots that do not apply to the algorithm are left unfilled. The
 * caller gets a finished container or null.
 */
#include "crypto/core/Container.h"

#include "crypto/core/BlockCipherContext.h"
#include "crypto/core/Dsa.h"
#include "crypto/core/ECKeys.h"
#include "crypto/core/HashContext.h"
#include "crypto/core/MacContext.h"
#include "crypto/core/Messages.h"
#include "crypto/core/RandomGenerator.h"
#include "crypto/core/Rc4.h"
#include "crypto/core/Rsa.h"
#include "crypto/core/Snow2.h"
#include "crypto/core/Table.h"

namespace crypto {
namespace {

using Container = CryptoCoreContainer;

// The container shares ownership of the new context, which keeps the returned reference valid
// after the local pointer is gone. Call it once per container: a second call would replace the
// first context.
template <class Context, class... Arguments>
Context& NewContext(Container& container, Arguments... arguments) {
    const auto context = std::make_shared<Context>(arguments...);
    container.context = context;
    return *context;
}

// Seeding and generating must be given the same state, or a seed would have no bearing on the
// output.
void FillRandom(Container& container) {
    auto& state = NewContext<RandomState>(container);
    container.seedRandom.Fill(state, KVRT_seedRNG);
    container.generateRandom.Fill(state, KVRT_generateRNG);
}

// The functions are template arguments, so each choice of them becomes a separate function with
// the plain signature that Recipe stores. They have to belong to the same Hash as the context.
template <class Hash, auto kInit, auto kUpdate, auto kFinal, auto kOneShot>
void FillHash(Container& container) {
    auto& context = NewContext<HashContext<Hash>>(container);
    container.hashInit.Fill(context, kInit);
    container.hashUpdate.Fill(context, kUpdate);
    container.hashFinal.Fill(context, kFinal);
    container.hashOneShot.Fill(context, kOneShot);
}

template <class Mac, auto kInit, auto kUpdate, auto kFinal, auto kOneShot>
void FillMac(Container& container) {
    auto& context = NewContext<MacContext<Mac>>(container);
    container.macInit.Fill(context, kInit);
    container.macUpdate.Fill(context, kUpdate);
    container.macFinal.Fill(context, kFinal);
    container.macOneShot.Fill(context, kOneShot);
}

// The four HMAC functions are templates over the hash, so naming the hash is enough to choose them
// all.
template <class Hash>
constexpr auto kFillHmac =
    FillMac<Hmac<Hash>, KVRT_initHMAC<Hash>, KVRT_updateHMAC<Hash>, KVRT_finalHMAC<Hash>, KVRT_computeHMAC<Hash>>;

// The key size is a pack because only AES needs one: AesCipher is built with its key length and
// later refuses other lengths, while the DES ciphers are built from an empty pack.
template <class Cipher, auto kInit, auto kUpdate, auto kFinal, auto kEncryptBlock, auto kDecryptBlock, auto... kKeySize>
void FillBlockCipher(Container& container) {
    auto& context = NewContext<BlockCipherContext<Cipher>>(container, Cipher(kKeySize...));
    container.cipherInit.Fill(context, kInit);
    container.cipherUpdate.Fill(context, kUpdate);
    container.cipherFinal.Fill(context, kFinal);
    // The block functions are filled without a context. They set up a cipher of their own on each
    // call, so they do not disturb a message in progress.
    container.encryptBlock.Fill(kEncryptBlock);
    container.decryptBlock.Fill(kDecryptBlock);
}

// The key length is handed on in bytes: 192 bits become 24, which is then the only length that
// SetKey accepts in that container.
template <std::size_t kKeyBits, auto kEncryptBlock, auto kDecryptBlock>
constexpr auto kFillAes =
    FillBlockCipher<AesCipher, KVRT_initAES, KVRT_updateAES, KVRT_finalAES, kEncryptBlock, kDecryptBlock, kKeyBits / 8>;

// One function serves as the update, and the final and single-block slots are not filled, so a
// caller must not expect them from a stream cipher.
template <class Context, auto kInit, auto kProcess>
void FillStreamCipher(Container& container) {
    auto& context = NewContext<Context>(container);
    container.cipherInit.Fill(context, kInit);
    container.cipherUpdate.Fill(context, kProcess);
}

// The context takes the modulus length in bytes, so 2048 bits give 256. The sign and verify slots
// are the ones that DSA and ECDSA fill too.
template <std::size_t kModulusBits>
void FillRsa(Container& container) {
    auto& context = NewContext<KVRT_RSAContext>(container, kModulusBits / 8);
    container.rsaEncrypt.Fill(context, KVRT_encryptRSA);
    container.rsaDecrypt.Fill(context, KVRT_decryptRSA);
    container.sign.Fill(context, KVRT_signRSA);
    container.verify.Fill(context, KVRT_verifyRSA);
    container.rsaGenerateKey.Fill(context, KVRT_generateRSAKey);
    container.rsaGenerateKeyWithE.Fill(context, KVRT_generateRSAKeyWithE);
    container.rsaSetKey.Fill(context, KVRT_setRSAKey);
}

// Unlike RSA, the context is created without a size; the parameters have slots of their own.
void FillDsa(Container& container) {
    auto& context = NewContext<KVRT_DSAContext>(container);
    container.sign.Fill(context, KVRT_signDSA);
    container.verify.Fill(context, KVRT_verifyDSA);
    container.dsaGenerateParams.Fill(context, KVRT_generateDSAParams);
    container.dsaSetParams.Fill(context, KVRT_setDSAParams);
    container.dsaGenerateKey.Fill(context, KVRT_generateDSAKey);
    container.dsaSetKey.Fill(context, KVRT_setDSAKey);
}

void FillCurve(Container& container) {
    auto& context = NewContext<ECContext>(container);
    container.ecSetCurve.Fill(context, EC_setCurve);
    container.ecGenerateKey.Fill(context, KVRT_generateECKey);
    container.ecSetKey.Fill(context, KVRT_setECKey);
    // The algorithm decides which operations join the shared curve and key slots: ECDSA signs and
    // verifies, and ECDH, the other id that leads here, agrees on a secret. The id must therefore
    // be in the container before this function runs.
    if (container.algorithm == AlgorithmId::Ecdsa) {
        container.sign.Fill(context, KVRT_signECDSA);
        container.verify.Fill(context, KVRT_verifyECDSA);
    } else {
        container.dhGenerateKeyPair.Fill(context, KVRT_generateDHKeyPair);
        container.dhSharedSecret.Fill(context, KVRT_generateDHKey);
    }
}

// Pairs an algorithm id with the function that equips an empty container for it.
struct Recipe {
    AlgorithmId algorithm;
    void (*fill)(Container&);
};

// A new algorithm needs a row here, because an id that is not found yields no container. Rsa and
// Rsa1024 share one filler, so both work with a modulus of 128 bytes.
constexpr Recipe kRecipes[] = {
    {AlgorithmId::Random, FillRandom},
    {AlgorithmId::Md5, FillHash<Md5, KVRT_initMD5, KVRT_updateMD5, KVRT_finalMD5, KVRT_hashMD5>},
    {AlgorithmId::Sha1, FillHash<Sha1, KVRT_initSHA1, KVRT_updateSHA1, KVRT_finalSHA1, KVRT_hashSHA1>},
    {AlgorithmId::Sha256, FillHash<Sha256, KVRT_initSHA256, KVRT_updateSHA256, KVRT_finalSHA256, KVRT_hashSHA256>},
    {AlgorithmId::Sha384, FillHash<Sha384, KVRT_initSHA384, KVRT_updateSHA384, KVRT_finalSHA384, KVRT_hashSHA384>},
    {AlgorithmId::Sha512, FillHash<Sha512, KVRT_initSHA512, KVRT_updateSHA512, KVRT_finalSHA512, KVRT_hashSHA512>},
    {AlgorithmId::AesCmac, FillMac<Cmac, KVRT_initCMAC, KVRT_updateCMAC, KVRT_finalCMAC, KVRT_computeCMAC>},
    {AlgorithmId::HmacMd5, kFillHmac<Md5>},
    {AlgorithmId::HmacSha1, kFillHmac<Sha1>},
    {AlgorithmId::HmacSha256, kFillHmac<Sha256>},
    {AlgorithmId::HmacSha384, kFillHmac<Sha384>},
    {AlgorithmId::HmacSha512, kFillHmac<Sha512>},
    {AlgorithmId::Aes128, kFillAes<128, KVRT_encryptBlockAES128, KVRT_decryptBlockAES128>},
    {AlgorithmId::Aes192, kFillAes<192, KVRT_encryptBlockAES192, KVRT_decryptBlockAES192>},
    {AlgorithmId::Aes256, kFillAes<256, KVRT_encryptBlockAES256, KVRT_decryptBlockAES256>},
    {AlgorithmId::Des, FillBlockCipher<DesCipher, KVRT_initDES, KVRT_updateDES, KVRT_finalDES, KVRT_encryptBlockDES,
                                       KVRT_decryptBlockDES>},
    {AlgorithmId::Tdes, FillBlockCipher<TdesCipher, KVRT_initTDES, KVRT_updateTDES, KVRT_finalTDES,
                                        KVRT_encryptBlockTDES, KVRT_decryptBlockTDES>},
    {AlgorithmId::Rc4, FillStreamCipher<Rc4Context, KVRT_initRC4, KVRT_processRC4>},
    {AlgorithmId::Snow2, FillStreamCipher<Snow2Context, KVRT_initSNOW2, KVRT_processSNOW2>},
    {AlgorithmId::Rsa, FillRsa<1024>},
    {AlgorithmId::Rsa512, FillRsa<512>},
    {AlgorithmId::Rsa1024, FillRsa<1024>},
    {AlgorithmId::Rsa2048, FillRsa<2048>},
    {AlgorithmId::Rsa3072, FillRsa<3072>},
    {AlgorithmId::Dsa, FillDsa},
    {AlgorithmId::Ecdsa, FillCurve},
    {AlgorithmId::Ecdh, FillCurve},
};

}  // namespace

// Gives null for an unknown id and when memory runs out, so callers must test the result.
// Exceptions other than bad_alloc pass through to them.
ContainerPtr create_CryptoCoreContainer(AlgorithmId algorithm) {
    const Recipe* recipe = FindRow(kRecipes, &Recipe::algorithm, algorithm);
    if (recipe == nullptr) {
        return nullptr;
    }
    // Declared outside the try block so that the handler can tell which allocation failed: it is
    // still null if the container itself could not be made, and set if a later step ran out of
    // memory. A partly filled container is released on return.
    ContainerPtr container;
    try {
        container = std::make_unique<Container>();
        // Has to come before the fill, since FillCurve reads the algorithm to choose its slots.
        container->algorithm = algorithm;
        recipe->fill(*container);
        return container;
    } catch (const std::bad_alloc&) {
        PrintMessage(container ? "[CrAL] create_CryptoCoreContainer : CCMalloc(crt->ctx) fail.\n"
                               : "[CrAL] create_CryptoCoreContainer : CCMalloc(crt) fail.\n");
        return nullptr;
    }
}

}  // namespace crypto
