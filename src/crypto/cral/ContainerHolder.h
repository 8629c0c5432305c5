// The working objects of a session's running operation, and what every adapter needs to use them.
#pragma once

#include <optional>

#include "crypto/core/Aria.h"
#include "crypto/core/Container.h"
#include "crypto/cral/CrALResult.h"

namespace crypto {

struct CrALContainerHolder {
    // Replaces the container.
    CrALResult Create(AlgorithmId algorithm);

    // Without a container every slot is empty, and fails when it is called.
    const CryptoCoreContainer& Slots() const;

    ContainerPtr container;
    std::optional<AriaSchedule> ariaKey;
    SecureBytes withheldBlock;  // a decryption's last block so far, which may turn out to hold the padding
};

// CRAL_OK, or CRAL_FUNCTION_FAILED after printing the message with the slot's code.
CrALResult CheckSlot(CoreResult result, const char* failureMessage);

// Hands a result to the caller; CRAL_FUNCTION_FAILED when the buffer is too small.
CrALResult CopyOut(ByteView value, MutableBytes output, std::size_t& outputLength);

}  // namespace crypto
