// The crypto provider that encrypts with one AES key in CBC mode. It needs the framework started (SInit) for all of
// its life, and refuses every operation when it was built without. Several threads may share one.
// An input of n bytes gives (n / 16 + 1) * 16 bytes, so an empty one gives one block, which decodes to nothing.
#pragma once

#include "Cmn/Common/SCryptoProvider.h"
#include "Cmn/CrALSDK/SCrALSession.h"

namespace QuorvelFramework::CrALSDK {

class SCrALCryptoProvider : public SCryptoProvider {
public:
    SCrALCryptoProvider(std::span<const std::uint8_t> keyBytes, SKeySize keySize);

    bool encodeData(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) override;
    bool decodeData(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) override;

private:
    SCrALSession m_session;
    SCrALKey m_key;  // after the session, so that the key is deleted before the session is closed
};

}  // namespace QuorvelFramework::CrALSDK
