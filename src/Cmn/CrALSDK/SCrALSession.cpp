#include "Cmn/CrALSDK/SCrALSession.h"

#include <climits>
#include <utility>

#include "Cmn/CrALSDK/Inner/SCrALSessionInstance.h"

namespace QuorvelFramework::CrALSDK {
namespace {

struct KeyLength {
    std::uint32_t code;
    std::size_t bits;
};

KeyLength LengthOf(SKeySize keySize) {
    switch (keySize) {
        case SKeySize::Bits128:
            return {crypto::kKeyCode128, 128};
        case SKeySize::Bits256:
            return {crypto::kKeyCode256, 256};
        default:
            return {crypto::kKeyCode40, 40};
    }
}

}  // namespace

void SCrALKey::set(SSP<Inner::SCrALSessionInstance> owner, SSP<Inner::SCrALKeyInstance> instance) {
    release();
    if (owner && instance) {
        m_owner = std::move(owner);
        m_instance = std::move(instance);
    }
}

void SCrALKey::release() {
    if (m_instance) {
        m_owner->deleteKey(*m_instance);
        m_instance.reset();
        m_owner.reset();
    }
}

std::size_t SCrALKey::encryptedSize(std::size_t size) const {
    return m_instance ? Inner::PaddedSize(size) : 1;
}

std::size_t SCrALKey::decryptedSize(std::size_t size) const {
    return m_instance ? size : 1;
}

SCryptoResult SCrALKey::symmetricEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                         std::size_t& produced) const {
    return m_instance ? m_owner->symmetricEncrypt(*m_instance, in, out, produced) : SCryptoResult::Misuse;
}

SCryptoResult SCrALKey::symmetricDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                         std::size_t& produced) const {
    return m_instance ? m_owner->symmetricDecrypt(*m_instance, in, out, produced) : SCryptoResult::Misuse;
}

SCryptoResult SCrALSession::open() {
    if (m_instance) {
        return SCryptoResult::Misuse;
    }
    auto instance = std::make_shared<Inner::SCrALSessionInstance>();
    const SCryptoResult result = instance->open();
    if (result == SCryptoResult::Success) {
        m_instance = std::move(instance);
    }
    return result;
}

void SCrALSession::close() {
    if (m_instance) {
        m_instance->close();
        m_instance.reset();
    }
}

SCryptoResult SCrALSession::unwrapKey(std::span<const std::uint8_t> keyBytes, SKeySize keySize, SCrALKey& key) {
    if (!m_instance) {
        return SCryptoResult::Misuse;
    }
    // The session API would import an AES key of another size, and fail only when it is used.
    const KeyLength length = LengthOf(keySize);
    if (keyBytes.size() * CHAR_BIT != length.bits) {
        return SCryptoResult::InvalidParameter;
    }
    const Inner::SCrALMapping mapping{
        .kind = crypto::kMappingCipher,
        .algorithm = crypto::kAlgorithmAes,
        .mode = crypto::kModeCbc,
        .scheme = crypto::kSchemePkcs7,
        .keyCode = length.code,
        .engine = crypto::kEngineCryptoCore,
    };
    SSP<Inner::SCrALKeyInstance> keyInstance;
    const SCryptoResult result = m_instance->unwrapKey(mapping, keyBytes, keyInstance);
    if (result == SCryptoResult::Success) {
        key.set(m_instance, std::move(keyInstance));
    }
    return result;
}

}  // namespace QuorvelFramework::CrALSDK
