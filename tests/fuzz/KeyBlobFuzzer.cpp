// Any key blob is taken or refused without a fault, and one that was taken can be put to every use.
#include <cstdlib>

#include "crypto/cral/CrAL.h"

namespace crypto {
namespace {

void Use(SessionHandle session, KeyId key) {
    const ByteArray<40> data = {1};
    SecureBytes output(4136);
    std::size_t length = 0;
    KeyId newKey = 0;
    if (C_WrapKey(session, kNoWrappingKey, key, output, length) != CRAL_OK ||
        C_UnwrapKey(session, kNoWrappingKey, ByteView(output).first(length), newKey) != CRAL_OK) {
        std::abort();
    }
    C_SignInit(session, key);
    C_Sign(session, data, output, length);
    C_VerifyInit(session, key);
    C_Verify(session, data, ByteView(output).first(length));
    C_EncryptInit(session, key);
    C_Encrypt(session, ByteView(data).first(16), output, length);
    C_UnwrapKey(session, key, ByteView(output).first(length), newKey);
    C_DeriveKey(session, key, key, newKey);
}

void Import(std::uint32_t algorithm, std::uint32_t keyCode, ByteView blob) {
    SessionHandle session = 0;
    C_OpenSession(session);
    C_ChangeEncryptType(session, kEncryptTypeAsymmetric);
    for (const auto kind : {kMappingAsymmetric, kMappingSign, kMappingVerify}) {
        C_ChangeCryptoMapping(session, kind, algorithm, 0, kSchemeOaep, keyCode, kEngineCryptoCore);
    }
    if (KeyId key = 0; C_UnwrapKey(session, kNoWrappingKey, blob, key) == CRAL_OK) {
        Use(session, key);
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
