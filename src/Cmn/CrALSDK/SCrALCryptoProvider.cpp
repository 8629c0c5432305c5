#include "Cmn/CrALSDK/SCrALCryptoProvider.h"

#include "Cmn/Common/SLogger.h"
#include "crypto/core/Bytes.h"

namespace QuorvelFramework::CrALSDK {
namespace {

constexpr wchar_t kNotInitialized[] = L"Problem was in initialization time";

bool Deliver(SCryptoResult result, const crypto::SecureBytes& buffer, std::size_t produced,
             std::vector<std::uint8_t>& out, const SLogFormat& failure) {
    if (result != SCryptoResult::Success) {
        kCrALLog.error(failure, CryptoResultToString(result));
        return false;
    }
    const auto bytes = std::span(buffer).first(produced);
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

SCrALCryptoProvider::SCrALCryptoProvider(std::span<const std::uint8_t> keyBytes, SKeySize keySize) {
    if (m_session.open() != SCryptoResult::Success) {
        kCrALLog.error(L"Cannot open CrAL session");
    } else if (m_session.unwrapKey(keyBytes, keySize, m_key) != SCryptoResult::Success) {
        kCrALLog.error(L"Cannot initialize CrALKey");
    } else {
        setInitialized();
    }
}

bool SCrALCryptoProvider::encodeData(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    if (!isInitialized()) {
        kCrALLog.error(kNotInitialized);
        return false;
    }
    crypto::SecureBytes buffer(m_key.encryptedSize(in.size()));
    std::size_t produced = 0;
    const SCryptoResult result = m_key.symmetricEncrypt(in, buffer, produced);
    return Deliver(result, buffer, produced, out, L"Cannot encrypt error: %ts");
}

bool SCrALCryptoProvider::decodeData(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    if (in.empty() || !isInitialized()) {
        kCrALLog.error(in.empty() ? L"Input length is zero" : kNotInitialized);
        return false;
    }
    crypto::SecureBytes buffer(m_key.decryptedSize(in.size()));
    std::size_t produced = 0;
    const SCryptoResult result = m_key.symmetricDecrypt(in, buffer, produced);
    return Deliver(result, buffer, produced, out, L"Cannot decrypt error: %ts");
}

}  // namespace QuorvelFramework::CrALSDK
