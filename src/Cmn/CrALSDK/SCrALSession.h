// A session of the crypto session API, and a symmetric key imported into one: AES-CBC with PKCS#7 padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SSP.h"
#include "Cmn/CrALSDK/CryptoResult.h"

namespace QuorvelFramework::CrALSDK {

namespace Inner {
class SCrALSessionInstance;
struct SCrALKeyInstance;
}  // namespace Inner

enum class SKeySize : std::uint32_t { Bits128 = 0, Bits256 = 1, Bits40 = 2 };

// Deletes its key from the session when it is released or destroyed.
class SCrALKey : SNoncopyable {
public:
    SCrALKey() = default;
    ~SCrALKey() { release(); }

    void set(SSP<Inner::SCrALSessionInstance> owner, SSP<Inner::SCrALKeyInstance> instance);
    void release();

    // The room that the output of an operation on `size` bytes needs.
    std::size_t encryptedSize(std::size_t size) const;
    std::size_t decryptedSize(std::size_t size) const;

    SCryptoResult symmetricEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                   std::size_t& produced) const;
    SCryptoResult symmetricDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                   std::size_t& produced) const;

private:
    SSP<Inner::SCrALSessionInstance> m_owner;
    SSP<Inner::SCrALKeyInstance> m_instance;
};

class SCrALSession : SNoncopyable {
public:
    SCryptoResult open();
    void close();
    SCryptoResult unwrapKey(std::span<const std::uint8_t> keyBytes, SKeySize keySize, SCrALKey& key);

private:
    SSP<Inner::SCrALSessionInstance> m_instance;
};

}  // namespace QuorvelFramework::CrALSDK
