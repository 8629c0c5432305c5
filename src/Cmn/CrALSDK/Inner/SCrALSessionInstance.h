// The owner of one session of the crypto session API. Each operation holds the process-wide crypto session lock from
// its first call to its last, so threads may share a session. One that needs an open session answers Misuse without.
#pragma once

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SSP.h"
#include "Cmn/CrALSDK/CryptoResult.h"
#include "crypto/cral/CrAL.h"

namespace QuorvelFramework::CrALSDK::Inner {

// Start and stop the session API itself.
bool StartCrAL();
void StopCrAL();

// With PKCS#7 padding: always one block more than the whole blocks of the input.
constexpr std::size_t PaddedSize(std::size_t size) {
    constexpr std::size_t kBlockSize = 16;
    return (size / kBlockSize + 1) * kBlockSize;
}

struct SCrALMapping {
    std::uint32_t kind;
    std::uint32_t algorithm;
    std::uint32_t mode;
    std::uint32_t scheme;
    std::uint32_t keyCode;
    std::uint32_t engine;
};

struct SCrALKeyInstance {
    crypto::KeyId keyId;
    SCrALMapping mapping;
};

class SCrALSessionInstance : SNoncopyable {
public:
    SCrALSessionInstance() = default;
    ~SCrALSessionInstance() { close(); }

    SCryptoResult open();
    SCryptoResult close();

    SCryptoResult unwrapKey(const SCrALMapping& mapping, crypto::ByteView keyBytes, SSP<SCrALKeyInstance>& key);
    SCryptoResult deleteKey(const SCrALKeyInstance& key);

    SCryptoResult symmetricEncrypt(const SCrALKeyInstance& key, crypto::ByteView in, crypto::MutableBytes out,
                                   std::size_t& produced);
    SCryptoResult symmetricDecrypt(const SCrALKeyInstance& key, crypto::ByteView in, crypto::MutableBytes out,
                                   std::size_t& produced);

private:
    struct CipherDirection;

    bool isOpen() const { return m_handle != 0; }

    // These are called with the lock held and the session open.
    SCryptoResult changeEncryptType(std::int32_t type);
    SCryptoResult changeCryptoMapping(const SCrALMapping& mapping);

    SCryptoResult runCipher(const CipherDirection& direction, const SCrALKeyInstance& key, crypto::ByteView in,
                            crypto::MutableBytes out, std::size_t& produced);

    crypto::SessionHandle m_handle = 0;
};

}  // namespace QuorvelFramework::CrALSDK::Inner
