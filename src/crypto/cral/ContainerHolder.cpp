/*
 * Gives the adapters their container and turns core results into session results.
 */
#include "crypto/cral/ContainerHolder.h"

#include "crypto/core/Messages.h"

namespace crypto {

CrALResult CrALContainerHolder::Create(AlgorithmId algorithm) {
    container = create_CryptoCoreContainer(algorithm);
    return container ? CRAL_OK : CRAL_FUNCTION_FAILED;
}

const CryptoCoreContainer& CrALContainerHolder::Slots() const {
    // One constant empty container serves all holders, so callers can use the returned reference
    // without testing for null.
    static const CryptoCoreContainer kEmpty{};
    return container ? *container : kEmpty;
}

CrALResult CheckSlot(CoreResult result, const char* failureMessage) {
    if (result == KVRT_OK) {
        return CRAL_OK;
    }
    // The core's code survives only in the printed message; the caller sees one general failure.
    PrintMessage(failureMessage, result);
    return CRAL_FUNCTION_FAILED;
}

CrALResult CopyOut(ByteView value, MutableBytes output, std::size_t& outputLength) {
    if (Deliver(value, output) != KVRT_OK) {
        return CRAL_FUNCTION_FAILED;
    }
    // Set only after delivery, so a failure leaves the caller's length alone.
    outputLength = value.size();
    return CRAL_OK;
}

}  // namespace crypto
