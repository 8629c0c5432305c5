// The result codes of the algorithm library.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

enum CoreResult : int {
    KVRT_OK = 0,
    KVRT_ERR_ARITHMETIC = -3000,
    KVRT_ERR_MEMORY = -3001,
    KVRT_ERR_NULL = -3002,
    KVRT_ERR_PARAMETER = -3003,
    KVRT_ERR_TOO_LONG = -3004,
    KVRT_ERR_VERIFY = -3011,
    KVRT_ERR_NO_INVERSE = -3012,
    KVRT_ERR_NEGATIVE = -3013,
    KVRT_ERR_INFINITY = -3014,
    KVRT_ERR_BUFFER_TOO_SMALL = -3015,
};

inline CoreResult CheckRoom(MutableBytes output, std::size_t needed) {
    if (output.size() >= needed) {
        return KVRT_OK;
    }
    return output.data() == nullptr ? KVRT_ERR_NULL : KVRT_ERR_BUFFER_TOO_SMALL;
}

// Copies a result to the start of the caller's buffer, if it fits.
inline CoreResult Deliver(ByteView value, MutableBytes output) {
    const CoreResult result = CheckRoom(output, value.size());
    if (result == KVRT_OK) {
        CopyBytes(output, value);
    }
    return result;
}

}  // namespace crypto
