// The contexts and operations of the HMAC and CMAC containers.
#pragma once

#include <optional>

#include "crypto/core/Cmac.h"
#include "crypto/core/CoreResult.h"
#include "crypto/core/Hmac.h"

namespace crypto {

// The keyed state exists only between Init and Final.
template <class Mac>
class MacContext {
public:
    // A refused key leaves an earlier keyed state in place; an accepted one replaces it, along
    // with any data it had taken in.
    CoreResult Init(KeyView key) {
        if (!key) {
            return KVRT_ERR_NULL;
        }
        // Only a Mac that declares kKeySize has its key length checked; for the others a key of
        // any length goes to the constructor.
        if constexpr (requires { Mac::kKeySize; }) {
            if (key->size() != Mac::kKeySize) {
                return KVRT_ERR_PARAMETER;
            }
        }
        m_mac.emplace(*key);
        return KVRT_OK;
    }

    CoreResult Update(ByteView data) {
        if (!m_mac) {
            // Without a key there is nothing to feed, so an empty update passes and real data are
            // refused.
            return data.empty() ? KVRT_OK : KVRT_ERR_NULL;
        }
        m_mac->Update(data);
        return KVRT_OK;
    }

    CoreResult Final(SecureBytes& tag) {
        if (!m_mac) {
            return KVRT_ERR_NULL;
        }
        tag = ToSecureBytes(m_mac->Final());
        // Ends the keyed state, so a second Final, or an Update with data, gives KVRT_ERR_NULL
        // until the next Init.
        m_mac.reset();
        return KVRT_OK;
    }

    CoreResult Compute(KeyView key, ByteView data, SecureBytes& tag) {
        if (const CoreResult result = Init(key); result != KVRT_OK) {
            return result;
        }
        // The result can be ignored: Init has just filled m_mac, and Update then returns KVRT_OK.
        Update(data);
        return Final(tag);
    }

private:
    std::optional<Mac> m_mac;
};

constexpr auto KVRT_initCMAC = &MacContext<Cmac>::Init;
constexpr auto KVRT_updateCMAC = &MacContext<Cmac>::Update;
constexpr auto KVRT_finalCMAC = &MacContext<Cmac>::Final;
constexpr auto KVRT_computeCMAC = &MacContext<Cmac>::Compute;

// The hash is chosen at the use, as in KVRT_initHMAC<Sha256>.
template <class Hash>
constexpr auto KVRT_initHMAC = &MacContext<Hmac<Hash>>::Init;
template <class Hash>
constexpr auto KVRT_updateHMAC = &MacContext<Hmac<Hash>>::Update;
template <class Hash>
constexpr auto KVRT_finalHMAC = &MacContext<Hmac<Hash>>::Final;
template <class Hash>
constexpr auto KVRT_computeHMAC = &MacContext<Hmac<Hash>>::Compute;

}  // namespace crypto
