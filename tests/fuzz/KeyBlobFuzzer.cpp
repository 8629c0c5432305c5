// Any key blob is taken or refused without a fault, and one that was taken can be put to every use.
// A use costs as much as hundreds of imports, so the blob's first byte, part of the id that the import replaces, picks
// at most one.
#include <cstdlib>

#include "crypto/cral/CrAL.h"

namespace crypto {
namespace {

constexpr std::size_t kLargestBlob = 4136;
constexpr ByteArray<16> kData = {1};

void ImportAgain(SessionHandle session, KeyId key) {
    ByteArray<kLargestBlob> blob;
    std::size_t length = 0;
    if (C_WrapKey(session, kNoWrappingKey, key, blob, length) != CRAL_OK ||
        C_UnwrapKey(session, kNoWrappingKey, ByteView(blob).first(length), key) != CRAL_OK) {
        std::abort();
    }
}

void Use(SessionHandle session, KeyId key, std::uint8_t choice) {
    ByteArray<kLargestBlob> output;
    std::size_t length = 0;
    KeyId newKey = 0;
    if (choice == 'S') {
        C_SignInit(session, key);
        C_Sign(session, kData, output, length);
        C_VerifyInit(session, key);
        C_Verify(session, kData, ByteView(output).first(length));
    } else if (choice == 'E') {
        C_EncryptInit(session, key);
        C_Encrypt(session, kData, output, length);
        C_UnwrapKey(session, key, ByteView(output).first(length), newKey);
    } else if (choice == 'D') {
        C_DeriveKey(session, key, key, newKey);
    }
}

void Import(std::uint32_t algorithm, std::uint32_t keyCode, ByteView blob) {
    SessionHandle session = 0;
    C_OpenSession(session);
    C_ChangeEncryptType(session, kEncryptTypeAsymmetric);
    for (const auto kind : {kMappingAsymmetric, kMappingSign, kMappingVerify}) {
        C_ChangeCryptoMapping(session, kind, algorithm, 0, kSchemeOaep, keyCode, kEngineCryptoCore);
    }
    if (KeyId key = 0; C_UnwrapKey(session, kNoWrappingKey, blob, key) == CRAL_OK) {
        ImportAgain(session, key);
        Use(session, key, blob[0]);
    }
}

}  // namespace
}  // namespace crypto

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    crypto::C_Initialize();
    crypto::Import(crypto::kAlgorithmRsa, crypto::kKeyCode512, {data, size});
    crypto::Import(crypto::kAlgorithmEcdsa, crypto::kKeyCode160, {data, size});
    crypto::Import(crypto::kAlgorithmEcdh, crypto::kKeyCode160, {data, size});
    crypto::C_Finalize();
    return 0;
}
