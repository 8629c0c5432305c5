#include "Cmn/CrALSDK/Inner/SCrALSessionInstance.h"

#include <utility>

#include "Cmn/Common/SCriticalSection.h"
#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::CrALSDK::Inner {
namespace {

SCriticalSection g_sessionLock;

// Translates the code of a session call, and logs a failure.
SCryptoResult Check(crypto::CrALResult code, const SLogFormat& failure, SLogLevel level = SLogLevel::Debug) {
    if (code != crypto::CRAL_OK) {
        kCrALLog.log(level, failure, CrALResultToString(code));
    }
    return CrALToCryptoResult(code);
}

bool Failed(SCryptoResult result, const SLogFormat& failure) {
    if (result != SCryptoResult::Success) {
        kCrALLog.debug(failure);
    }
    return result != SCryptoResult::Success;
}

}  // namespace

// What encrypting and decrypting differ in.
struct SCrALSessionInstance::CipherDirection {
    decltype(&crypto::C_EncryptInit) init;
    decltype(&crypto::C_Encrypt) run;
    std::size_t largestOutput;
    SLogFormat typeFailure;
    SLogFormat mappingFailure;
    SLogFormat initFailure;
    SLogFormat runFailure;
};

bool StartCrAL() {
    const SCriticalSectionLock lock(g_sessionLock);
    return crypto::C_Initialize() == crypto::CRAL_OK;
}

void StopCrAL() {
    const SCriticalSectionLock lock(g_sessionLock);
    crypto::C_Finalize();
}

SCryptoResult SCrALSessionInstance::open() {
    const SCriticalSectionLock lock(g_sessionLock);
    if (isOpen()) {
        return SCryptoResult::Misuse;
    }
    return Check(crypto::C_OpenSession(m_handle), L"SCrALSessionInstance::open: C_OpenSession failed: %ts",
                 SLogLevel::Error);
}

SCryptoResult SCrALSessionInstance::close() {
    const SCriticalSectionLock lock(g_sessionLock);
    if (!isOpen()) {
        return SCryptoResult::Misuse;
    }
    return Check(crypto::C_CloseSession(std::exchange(m_handle, 0)),
                 L"SCrALSessionInstance::close: C_CloseSession failed: %ts", SLogLevel::Error);
}

SCryptoResult SCrALSessionInstance::changeEncryptType(std::int32_t type) {
    return Check(crypto::C_ChangeEncryptType(m_handle, type),
                 L"SCrALSessionInstance::changeEncryptType: C_ChangeEncryptType failed: %ts");
}

SCryptoResult SCrALSessionInstance::changeCryptoMapping(const SCrALMapping& mapping) {
    return Check(crypto::C_ChangeCryptoMapping(m_handle, mapping.kind, mapping.algorithm, mapping.mode, mapping.scheme,
                                               mapping.keyCode, mapping.engine),
                 L"SCrALSessionInstance::changeCryptoMapping: C_ChangeCryptoMapping failed: %ts");
}

SCryptoResult SCrALSessionInstance::unwrapKey(const SCrALMapping& mapping, crypto::ByteView keyBytes,
                                              SSP<SCrALKeyInstance>& key) {
    const SCriticalSectionLock lock(g_sessionLock);
    if (!isOpen()) {
        return SCryptoResult::Misuse;
    }
    SCryptoResult result = SCryptoResult::Success;
    if (mapping.kind == crypto::kMappingAsymmetric) {
        result = changeEncryptType(crypto::kEncryptTypeAsymmetric);
    } else if (mapping.kind == crypto::kMappingCipher) {
        result = changeEncryptType(crypto::kEncryptTypeSymmetric);
    }
    if (Failed(result, L"SCrALSessionInstance::unwrapKey: unable to change encrypt type")) {
        return result;
    }
    result = changeCryptoMapping(mapping);
    if (Failed(result, L"SCrALSessionInstance::unwrapKey: unable to change crypto mapping")) {
        return result;
    }
    crypto::KeyId keyId = 0;
    result = Check(crypto::C_UnwrapKey(m_handle, crypto::kNoWrappingKey, keyBytes, keyId),
                   L"SCrALSessionInstance::unwrapKey: C_UnwrapKey failed: %ts");
    if (result == SCryptoResult::Success) {
        key = std::make_shared<SCrALKeyInstance>(SCrALKeyInstance{keyId, mapping});
    }
    return result;
}

SCryptoResult SCrALSessionInstance::deleteKey(const SCrALKeyInstance& key) {
    const SCriticalSectionLock lock(g_sessionLock);
    if (!isOpen()) {
        return SCryptoResult::Misuse;
    }
    return Check(crypto::C_DeleteKey(m_handle, key.keyId), L"SCrALSessionInstance::deleteKey: C_DeleteKey failed: %ts");
}

SCryptoResult SCrALSessionInstance::symmetricEncrypt(const SCrALKeyInstance& key, crypto::ByteView in,
                                                     crypto::MutableBytes out, std::size_t& produced) {
    const CipherDirection encrypt{
        .init = crypto::C_EncryptInit,
        .run = crypto::C_Encrypt,
        .largestOutput = PaddedSize(in.size()),
        .typeFailure = L"SCrALSessionInstance::symmetricEncrypt: unable to change encrypt type",
        .mappingFailure = L"SCrALSessionInstance::symmetricEncrypt: unable to change crypto mapping",
        .initFailure = L"SCrALSessionInstance::symmetricEncrypt: C_EncryptInit failed: %ts",
        .runFailure = L"SCrALSessionInstance::symmetricEncrypt: C_Encrypt failed: %ts",
    };
    return runCipher(encrypt, key, in, out, produced);
}

SCryptoResult SCrALSessionInstance::symmetricDecrypt(const SCrALKeyInstance& key, crypto::ByteView in,
                                                     crypto::MutableBytes out, std::size_t& produced) {
    const CipherDirection decrypt{
        .init = crypto::C_DecryptInit,
        .run = crypto::C_Decrypt,
        .largestOutput = in.size(),
        .typeFailure = L"SCrALSessionInstance::symmetricDecrypt: unable to change encrypt type",
        .mappingFailure = L"SCrALSessionInstance::symmetricDecrypt: unable to change crypto mapping",
        .initFailure = L"SCrALSessionInstance::symmetricDecrypt: C_DecryptInit failed: %ts",
        .runFailure = L"SCrALSessionInstance::symmetricDecrypt: C_Decrypt failed: %ts",
    };
    return runCipher(decrypt, key, in, out, produced);
}

SCryptoResult SCrALSessionInstance::runCipher(const CipherDirection& direction, const SCrALKeyInstance& key,
                                              crypto::ByteView in, crypto::MutableBytes out, std::size_t& produced) {
    const SCriticalSectionLock lock(g_sessionLock);
    if (!isOpen()) {
        return SCryptoResult::Misuse;
    }
    if (key.mapping.kind != crypto::kMappingCipher) {
        return SCryptoResult::InvalidParameter;
    }
    SCryptoResult result = changeEncryptType(crypto::kEncryptTypeSymmetric);
    if (Failed(result, direction.typeFailure)) {
        return result;
    }
    result = changeCryptoMapping(key.mapping);
    if (Failed(result, direction.mappingFailure)) {
        return result;
    }
    result = Check(direction.init(m_handle, key.keyId), direction.initFailure);
    if (result != SCryptoResult::Success) {
        return result;
    }
    result = Check(direction.run(m_handle, in, out, produced), direction.runFailure);
    return result == SCryptoResult::Success && produced > direction.largestOutput ? SCryptoResult::Unknown : result;
}

}  // namespace QuorvelFramework::CrALSDK::Inner
