#include "Cmn/CrALSDK/SCrALCryptoProvider.h"

#include <array>

#include "Cmn/Common/SLogger.h"
#include "crypto/core/Bytes.h"

namespace QuorvelFramework::CrALSDK {
namespace {

constexpr wchar_t kNotInitialized[] = L"Problem was in initialization time";
// Decoding runs the steps of encoding, and reports a failure of the cipher in the same words.
constexpr wchar_t kCipherFailed[] = L"Cannot encrypt error: %ts";

// What padding makes of an empty input: one whole block of bytes that each give the count.
constexpr std::size_t kBlockSize = 16;
constexpr auto kPaddedEmptyInput = [] {
    std::array<std::uint8_t, kBlockSize> block{};
    block.fill(static_cast<std::uint8_t>(kBlockSize));
    return block;
}();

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
    // An empty value is stored as one block, as any other is. The session API takes no empty input, but in CBC mode
    // the first block of output depends on the first block of input alone: encoding the padded empty input gives it.
    if (in.empty()) {
        std::vector<std::uint8_t> encoded;
        if (!SCrALCryptoProvider::encodeData(kPaddedEmptyInput, encoded)) {
            return false;
        }
        encoded.resize(kBlockSize);
        out = std::move(encoded);
        return true;
    }
    crypto::SecureBytes buffer(m_key.encryptedSize(in.size()));
    std::size_t produced = 0;
    const SCryptoResult result = m_key.symmetricEncrypt(in, buffer, produced);
    return Deliver(result, buffer, produced, out, kCipherFailed);
}

bool SCrALCryptoProvider::decodeData(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    if (in.empty() || !isInitialized()) {
        kCrALLog.error(in.empty() ? L"Input length is zero" : kNotInitialized);
        return false;
    }
    crypto::SecureBytes buffer(m_key.decryptedSize(in.size()));
    std::size_t produced = 0;
    const SCryptoResult result = m_key.symmetricDecrypt(in, buffer, produced);
    return Deliver(result, buffer, produced, out, kCipherFailed);
}

}  // namespace QuorvelFramework::CrALSDK
